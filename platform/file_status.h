// What a path names, the names in a folder, and making folders.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/input_file.h"
#include "platform/system_error.h"

namespace pellucid {

struct FileStatus {
  FileType type = FileType::kMissing;
  FileIdentity identity;  // size 0 for what is no regular file
  SystemError error;      // why the status could not be had (kMissing then)
};

// The status of `path`; with `follow_links` false a symbolic link (or
// another reparse point) is described itself, as kLink.
FileStatus StatusOf(const std::filesystem::path& path, bool follow_links);

// The names in `folder`, without "." and "..", in no particular order.
std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder,
                                                 SystemError& error);

// Creates the folder `path` (its parent must exist). An existing folder is
// no error; an existing file is.
SystemError CreateFolder(const std::filesystem::path& path);

}  // namespace pellucid
