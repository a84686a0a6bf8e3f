// The one exception type for failed file operations, and the words in which
// such a failure is reported to the user.
#pragma once

#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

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
  // Not among those entries: an input larger than the program reads.
  kTooLarge = 15,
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

// Maps an errno value (of POSIX calls, and of the C library on every
// system) to the cause that describes it best. For the system's own error
// numbers see CauseOfErrorNumber (system_error.h).
FileErrorCause CauseFromErrno(int errno_value);

// Throws a FileError for `path` whose cause comes from `errno_value`.
[[noreturn]] void ThrowFileErrorFromErrno(int errno_value, const std::filesystem::path& path);

// The built-in report text of `cause`: "%1" (the path), "：", then what went
// wrong. An unknown cause has the text of kGeneric.
std::u16string_view FileErrorCauseText(FileErrorCause cause);
// Every cause's built-in text, in the order of the cause codes.
std::span<const std::u16string_view> AllFileErrorCauseTexts();
// The built-in text shown in place of a missing path (string entry 61446).
inline constexpr std::u16string_view kUntitledFileText = u"未命名文件";

// `cause_text` with every "%1" replaced by `path`, or by `untitled_text`
// when `path` is empty. The path is inserted as it is, never read as text
// with placeholders of its own.
std::u16string FillFileErrorText(std::u16string_view cause_text, std::u16string_view path,
                                 std::u16string_view untitled_text);

// The report text in the built-in texts, whatever language is chosen; the
// desktop program shows the translated one (lang/error_texts.h).
std::u16string FileErrorReportText(const FileError& error);
std::u16string FileErrorReportText(FileErrorCause cause, const std::u16string& path);

}  // namespace pellucid
