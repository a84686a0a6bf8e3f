// The files a command works on: those named, and with -r every regular file
// under the folders named.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pellucid::cli {

struct InputFile {
  std::filesystem::path path;
  bool found_in_folder = false;  // met in a walk, not named by the user
  uint64_t size = 0;             // as listed (0 when unknown)
};

struct InputSet {
  std::vector<InputFile> files;
  std::vector<std::string> errors;  // "<path>: <cause>", one per problem, path escaped
};

// Expands the inputs in their order. A Mac application bundle (a folder
// named "*.app"), named or met in a walk, is one input and is not walked.
// Any other named folder is walked when
// `recursive` is set (its entries in byte order of their names, depth
// first); otherwise it is taken like a file, whose scan then fails. A walk takes only regular
// files: FIFOs, devices and sockets are never opened. Symbolic links met in a walk are skipped
// unless `follow_links`; then each folder is walked once, however many links lead to it, so link
// loops end. Named files are taken as they are.
InputSet ExpandInputs(const std::vector<std::filesystem::path>& inputs, bool recursive,
                      bool follow_links);

}  // namespace pellucid::cli
