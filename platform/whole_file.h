// The one way an input is read whole: opened without waiting, taken only
// when it is a regular file (or, when asked, a pipe read to its end), read
// in chunks, and refused beyond the caller's size limit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/input_file.h"

namespace pellucid {

// Told after each chunk of a regular file, with the bytes read so far and
// the file's size; false stops the read (WholeFile::stopped).
using ReadProgress = std::function<bool(uint64_t done, uint64_t total)>;

struct WholeFileOptions {
  uint64_t size_limit = 0;    // a larger input is refused (cause kTooLarge)
  bool read_streams = false;  // read a pipe to its end instead of refusing it
  ReadProgress progress;      // regular files only
};

struct WholeFile {
  std::unique_ptr<uint8_t[]> bytes;  // null when nothing was read
  uint64_t size = 0;
  bool opened = false;  // the open succeeded (the file may still be refused)
  FileType type = FileType::kMissing;
  FileIdentity identity;     // as opened
  bool refused = false;      // opened, but not a type that is read: nothing read
  bool from_stream = false;  // a pipe, read to its end
  bool stopped = false;      // the progress callback stopped the read
  SystemError error;         // open or read failure, or kTooLarge; bytes then null

  const uint8_t* begin() const { return bytes.get(); }
  const uint8_t* end() const { return bytes.get() + size; }
};

// Reads `path` whole. A regular file is read as long as it was when opened
// (a file that shrank meanwhile gives what is there); a pipe, when streams
// are read, until its writer closes it (one without a writer ends at once).
// Folders, devices and sockets, and pipes when streams are not read, are
// refused unread. Memory the size asks for but cannot have raises
// std::bad_alloc.
WholeFile ReadWholeFile(const std::filesystem::path& path, const WholeFileOptions& options);

// Reads the process's standard input whole, as ReadWholeFile reads a file:
// a regular file from its current position; when streams are read,
// anything else to its end (on a terminal, the end of input its user
// types), a pipe as much as a socket or a device. `name` stands for it in
// errors.
WholeFile ReadWholeStandardInput(const std::filesystem::path& name,
                                 const WholeFileOptions& options);

}  // namespace pellucid
