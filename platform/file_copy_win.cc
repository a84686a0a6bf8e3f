#include "platform/file_copy.h"

#include <io.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/last_error.h"
#include "platform/system_error.h"
#include "platform/temp_files.h"
#include "platform/windows_path.h"
#include "platform/unique_handle_win.h"

namespace pellucid {
namespace {

[[noreturn]] void ThrowLastError(const std::filesystem::path& path) {
  ThrowFileError(LastSystemError(path));
}

// The partial copy: a C runtime descriptor (as CreateRegisteredFile gives
// it) over the file's handle.
class PartialCopy {
 public:
  PartialCopy(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PartialCopy() { Close(); }
  PartialCopy(const PartialCopy&) = delete;
  PartialCopy& operator=(const PartialCopy&) = delete;

  const std::filesystem::path& path() const { return path_; }
  HANDLE handle() const { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)); }

  // Hidden while it is written: the name alone hides it only by the POSIX
  // convention. Best effort; Show must undo what took effect.
  void Hide() { hidden_ = SetAttributes(FILE_ATTRIBUTE_HIDDEN); }
  bool Show() { return !hidden_ || SetAttributes(FILE_ATTRIBUTE_NORMAL); }

  // Closes now; false with the last error set when the close failed.
  bool Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    if (::_close(fd) == 0) return true;
    ::SetLastError(static_cast<DWORD>(_doserrno));
    return false;
  }

 private:
  bool SetAttributes(DWORD attributes) {
    FILE_BASIC_INFO info{};  // times of 0 stay as they are
    info.FileAttributes = attributes;
    return ::SetFileInformationByHandle(handle(), FileBasicInfo, &info, sizeof info);
  }

  std::filesystem::path path_;
  int fd_;
  bool hidden_ = false;
};

// A hidden name in the folder of `target`, created exclusively and
// registered, and marked hidden while it is being written. A failure is
// reported against `target`: the hidden name means nothing to whoever reads
// the report.
std::unique_ptr<PartialCopy> CreatePartialCopy(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  for (unsigned number = 0;; ++number) {
    auto path = folder / (".pellucid-" + std::to_string(number) + ".part");
    const int fd = CreateRegisteredFile(path, 0644);
    if (fd >= 0) {
      auto partial = std::make_unique<PartialCopy>(std::move(path), fd);
      partial->Hide();
      return partial;
    }
    const int error = GetLastErrorNumber();
    if (ReasonOfErrorNumber(error) != ErrorReason::kNameTaken || number == 1'000'000)
      ThrowFileError(SystemErrorOf(error, target));
  }
}

void CopyContent(HANDLE from, HANDLE to, const std::filesystem::path& source,
                 const std::filesystem::path& target) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      if (::GetLastError() == ERROR_BROKEN_PIPE) return;  // a pipe's writer has closed it
      ThrowLastError(source);
    }
    if (got == 0) return;
    for (DWORD done = 0; done < got;) {
      DWORD written = 0;
      if (!::WriteFile(to, buffer.data() + done, got - done, &written, nullptr))
        ThrowLastError(target);
      done += written;
    }
  }
}

bool NameIsTaken(const std::filesystem::path& path) {
  return ::GetFileAttributesW(WindowsApiPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gives the complete copy its name; false when `target` exists by then.
// MoveFileExW without MOVEFILE_REPLACE_EXISTING never replaces anything.
bool MoveIntoPlace(const std::filesystem::path& part, const std::filesystem::path& target) {
  if (::MoveFileExW(WindowsApiPath(part).c_str(), WindowsApiPath(target).c_str(), 0)) {
    ForgetFile(part);
    return true;
  }
  const int error = GetLastErrorNumber();
  if (ReasonOfErrorNumber(error) == ErrorReason::kNameTaken) return false;
  ThrowFileError(SystemErrorOf(error, target));
}

}  // namespace

CopyOutcome CopyFileExclusive(const std::filesystem::path& source,
                              const std::filesystem::path& target) {
  const UniqueHandle from(
      ::CreateFileW(WindowsApiPath(source).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (from.get() == INVALID_HANDLE_VALUE) ThrowLastError(source);
  if (NameIsTaken(target)) return CopyOutcome::kTargetExists;
  const std::unique_ptr<PartialCopy> partial = CreatePartialCopy(target);
  const std::filesystem::path& part = partial->path();
  try {
    CopyContent(from.get(), partial->handle(), source, target);
    if (!partial->Show() || !partial->Close()) ThrowLastError(target);
    if (MoveIntoPlace(part, target)) return CopyOutcome::kCopied;
  } catch (...) {
    partial->Close();
    RemoveTempFile(part);
    throw;
  }
  RemoveTempFile(part);
  return CopyOutcome::kTargetExists;
}

}  // namespace pellucid
