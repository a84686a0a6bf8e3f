// A failed system call as a value: the cause the program words it in, the
// system's own error number and the path concerned.
#pragma once

#include <filesystem>

#include "platform/file_error.h"

namespace pellucid {

struct SystemError {
  FileErrorCause cause = FileErrorCause::kNone;
  int code = 0;  // errno on POSIX, GetLastError() on Windows; 0 when the program refused
  std::filesystem::path path;

  explicit operator bool() const { return cause != FileErrorCause::kNone; }
};

// The cause a file error with the system's error number `code` is reported in.
FileErrorCause CauseOfErrorNumber(int code);

// The error the last failed system call of this thread left, for `path`.
// Take it right after the call, before anything else can change it.
SystemError LastSystemError(const std::filesystem::path& path);

// The error with the system's number `code`, for `path`.
SystemError SystemErrorOf(int code, const std::filesystem::path& path);

// Raises `error` as a FileError whose detail is the system's own text.
[[noreturn]] void ThrowFileError(const SystemError& error);

}  // namespace pellucid
