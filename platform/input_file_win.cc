#include <windows.h>

#include <algorithm>

#include "platform/file_status_win.h"
#include "platform/input_file.h"
#include "platform/windows_path.h"

namespace pellucid {
namespace {

HANDLE Handle(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// ReadFile takes a DWORD count; a pipe or device is read in pieces it can
// take at once.
DWORD ChunkOf(size_t wanted, FileType type) {
  const size_t limit = type == FileType::kRegular ? size_t{1} << 30 : size_t{1} << 16;
  return static_cast<DWORD>(std::min(wanted, limit));
}

// The end of a pipe whose writer has closed it is the end of its input.
bool IsEndOfInput(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF;
}

}  // namespace

InputFile InputFile::Adopt(intptr_t handle, const std::filesystem::path& path,
                           SystemError& /*error*/) {
  // Describing a handle does not fail: what cannot be told of it shows in
  // its type.
  InputFile file;
  const HandleDescription description = DescribeHandle(reinterpret_cast<HANDLE>(handle), false);
  file.handle_ = handle;
  file.type_ = description.type;
  file.identity_ = description.identity;
  file.path_ = path;
  return file;
}

InputFile InputFile::Open(const std::filesystem::path& path, SystemError& error) {
  InputFile file;
  // Others may go on reading, writing, renaming and deleting the file while
  // it is read, as on POSIX. FILE_FLAG_BACKUP_SEMANTICS opens a folder too,
  // so that it is described rather than refused. Opening never waits: a
  // named pipe without a free instance fails at once (ERROR_PIPE_BUSY).
  const HANDLE handle =
      ::CreateFileW(WindowsApiPath(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastSystemError(path);
    return file;
  }
  return Adopt(reinterpret_cast<intptr_t>(handle), path, error);
}

InputFile InputFile::OpenStandardInput(const std::filesystem::path& name, SystemError& error) {
  InputFile file;
  const HANDLE process = ::GetCurrentProcess();
  const HANDLE standard = ::GetStdHandle(STD_INPUT_HANDLE);
  // A process started without a standard input has none (null); and the
  // invalid handle's value is also the one that stands for the process
  // itself, which must not be duplicated in its place.
  if (standard == nullptr || standard == INVALID_HANDLE_VALUE) {
    error = SystemErrorOf(ERROR_INVALID_HANDLE, name);
    return file;
  }
  HANDLE handle = nullptr;
  // A handle of its own, so that closing it leaves the standard one open.
  if (!::DuplicateHandle(process, standard, process, &handle, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    error = LastSystemError(name);
    return file;
  }
  return Adopt(reinterpret_cast<intptr_t>(handle), name, error);
}

size_t InputFile::Read(std::span<uint8_t> out, SystemError& error) {
  size_t done = 0;
  while (done < out.size()) {
    DWORD got = 0;
    if (!::ReadFile(Handle(handle_), out.data() + done, ChunkOf(out.size() - done, type_), &got,
                    nullptr)) {
      if (!IsEndOfInput(::GetLastError())) error = LastSystemError(path_);
      break;
    }
    // A regular file has ended; a pipe's writer wrote nothing (a pipe ends
    // with ERROR_BROKEN_PIPE), which counts as its end all the same.
    if (got == 0) break;
    done += got;
  }
  return done;
}

size_t InputFile::ReadAt(uint64_t offset, std::span<uint8_t> out, SystemError& error) {
  // A read with an offset moves the position of a handle opened for
  // synchronous reads: it is put back afterwards.
  LARGE_INTEGER position{};
  const LARGE_INTEGER here{};
  if (!::SetFilePointerEx(Handle(handle_), here, &position, FILE_CURRENT)) {
    error = LastSystemError(path_);
    return 0;
  }
  size_t done = 0;
  while (done < out.size()) {
    OVERLAPPED at{};
    const uint64_t from = offset + done;
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD got = 0;
    if (!::ReadFile(Handle(handle_), out.data() + done, ChunkOf(out.size() - done, type_), &got,
                    &at)) {
      if (!IsEndOfInput(::GetLastError())) error = LastSystemError(path_);
      break;
    }
    if (got == 0) break;
    done += got;
  }
  ::SetFilePointerEx(Handle(handle_), position, nullptr, FILE_BEGIN);
  return done;
}

bool InputFile::WaitForData(SystemError&) {
  // A pipe's handle is opened for reads that wait already: ReadFile returns
  // once data is there or the writer has closed its end.
  return true;
}

void InputFile::Close() {
  if (handle_ != kClosed) ::CloseHandle(Handle(handle_));
  handle_ = kClosed;
}

}  // namespace pellucid
