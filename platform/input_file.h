// A file opened for reading, whatever it turns out to be: opening never
// waits (a FIFO without a writer opens at once), the file is read as bytes,
// and what was opened is what is described.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/system_error.h"

namespace pellucid {

enum class FileType {
  kMissing,  // nothing by that name
  kRegular,
  kFolder,
  kPipe,  // a FIFO or an anonymous pipe
  kCharacterDevice,
  kBlockDevice,
  kSocket,
  kLink,  // only when links are not followed
  kOther,
};

// Tells one file from another, and from itself rewritten: the volume and
// the file's number on it (device and inode on POSIX, volume serial number
// and file index on Windows), its size and its times.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;  // last write
  int64_t changed_ns = 0;   // last change of content or attributes, where the system keeps it

  bool operator==(const FileIdentity&) const = default;
};

class InputFile {
 public:
  InputFile() = default;
  ~InputFile() { Close(); }
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path`; on failure the result is not open and `error` says why.
  static InputFile Open(const std::filesystem::path& path, SystemError& error);
  // The process's standard input, as a file of its own: closing it leaves
  // the standard input open. `name` stands for it in errors.
  static InputFile OpenStandardInput(const std::filesystem::path& name, SystemError& error);

  bool is_open() const { return handle_ != kClosed; }
  FileType type() const { return type_; }
  // The size when opened (0 for what has none).
  uint64_t size() const { return identity_.size; }
  const FileIdentity& identity() const { return identity_; }

  // Reads into `out` from the current position until it is full or the
  // input ends; returns the bytes read. On failure `error` is set and the
  // bytes read before it are counted.
  size_t Read(std::span<uint8_t> out, SystemError& error);
  // The same at `offset`, without moving the current position (regular
  // files only).
  size_t ReadAt(uint64_t offset, std::span<uint8_t> out, SystemError& error);
  // A pipe opened without waiting: from now on a read waits for data.
  bool WaitForData(SystemError& error);

  void Close();

 private:
  // Takes `handle`, just opened for `path`, with its type and identity;
  // on failure closes it and returns a closed file with `error` set.
  static InputFile Adopt(intptr_t handle, const std::filesystem::path& path, SystemError& error);

  static constexpr intptr_t kClosed = -1;
  intptr_t handle_ = kClosed;  // a descriptor on POSIX, a HANDLE on Windows
  FileType type_ = FileType::kMissing;
  FileIdentity identity_;
  std::filesystem::path path_;
};

}  // namespace pellucid
