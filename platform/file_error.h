// The one exception type for failed file operations, and the words in which
// such a failure is reported to the user.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pellucid {

// Cause codes of a file error; the report text is string entry 61856 + code.
enum class FileErrorCause : int {
  kNone = 0,
  kGeneric = 1,
  kFileNotFound = 2,
  kBadPath = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidFile = 6,
  kRemoveCurrentDir = 7,
  kDirectoryFull = 8,
  kBadSeek = 9,
  kHardIO = 10,
  kSharingViolation = 11,
  kLockViolation = 12,
  kDiskFull = 13,
  kEndOfFile = 14,
};

class FileError : public std::runtime_error {
 public:
  // `detail` is an optional plain-language explanation for logs and the
  // command line; the user-facing report is built from cause and path only.
  FileError(FileErrorCause cause, std::filesystem::path path, std::string detail = {});

  FileErrorCause cause() const { return cause_; }
  const std::filesystem::path& path() const { return path_; }
  const std::string& detail() const { return detail_; }

 private:
  FileErrorCause cause_;
  std::filesystem::path path_;
  std::string detail_;
};

// Maps a POSIX errno value to the cause that describes it best.
FileErrorCause CauseFromErrno(int errno_value);

// Throws a FileError for `path` whose cause comes from `errno_value`.
[[noreturn]] void ThrowFileErrorFromErrno(int errno_value, const std::filesystem::path& path);

// The report text: the cause's entry with "%1" replaced by the full path, or
// by the "untitled file" text when the error carries no path.
std::u16string FileErrorReportText(const FileError& error);
std::u16string FileErrorReportText(FileErrorCause cause, const std::u16string& path);

}  // namespace pellucid
