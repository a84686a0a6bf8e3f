#include "platform/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include "platform/file_error.h"
#include "platform/program_folder.h"

namespace pellucid {
namespace {

std::mutex& RegisterLock() {
  static std::mutex lock;
  return lock;
}

// Never destroyed: the exit handlers that remove the files may run after
// every static object is gone (an exit() called when the display is lost).
std::set<std::filesystem::path>& Registered() {
  static auto* paths = new std::set<std::filesystem::path>;
  return *paths;
}

// Where the search for a free number starts, per folder, prefix and
// extension. Trying from 0 for every new file would cost N^2/2 failed
// creations for N files; instead each series remembers the first number it
// has not handed out yet, and the numbers of files this process has removed
// since, so those are reused first (smallest first), as a search from 0
// would. Once nothing is registered any more, every series starts at 0
// again. The exclusive creation still decides: a number taken by someone
// else is skipped.
struct NameSeries {
  long next = 0;
  std::set<long> freed;
};

std::map<std::filesystem::path, NameSeries>& Series() {
  static std::map<std::filesystem::path, NameSeries> series;
  return series;
}

// The series and number of each file created here, to free its number when
// the file is removed.
std::map<std::filesystem::path, std::pair<std::filesystem::path, long>>& Numbers() {
  static std::map<std::filesystem::path, std::pair<std::filesystem::path, long>> numbers;
  return numbers;
}

TempOpenFunction& OpenFunction() {
  static TempOpenFunction function = &::open;
  return function;
}

long TakeNumber(NameSeries& series) {
  if (!series.freed.empty()) {
    const long number = *series.freed.begin();
    series.freed.erase(series.freed.begin());
    return number;
  }
  return series.next++;
}

// Called with the register's lock held.
void Unregister(const std::filesystem::path& path) {
  Registered().erase(path);
  const auto number = Numbers().find(path);
  if (number != Numbers().end()) {
    const auto series = Series().find(number->second.first);
    if (series != Series().end() && number->second.second < series->second.next)
      series->second.freed.insert(number->second.second);
    Numbers().erase(number);
  }
  if (Registered().empty()) {
    Series().clear();
    Numbers().clear();
  }
}

std::filesystem::path NumberedName(const std::filesystem::path& folder, std::string_view prefix,
                                   long number, std::string_view extension) {
  std::string name(prefix.empty() ? std::string_view("~") : prefix);
  name += std::to_string(number);
  name += '.';
  name += extension.empty() ? std::string_view("tmp") : extension;
  return folder / name;
}

bool NameIsTaken(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

bool IsWritableFolder(const char* folder) {
  struct stat info {};
  return folder != nullptr && *folder != '\0' && ::stat(folder, &info) == 0 &&
         S_ISDIR(info.st_mode) && ::access(folder, W_OK | X_OK) == 0;
}

}  // namespace

// As POSIX tools do: TMPDIR, then /tmp. The program's own folder (the
// Windows fallback) comes last, for a system where neither can be written.
std::filesystem::path TemporaryFolder() {
  if (const char* tmpdir = std::getenv("TMPDIR"); IsWritableFolder(tmpdir)) return tmpdir;
  if (IsWritableFolder("/tmp")) return "/tmp";
  return GetModuleFolder();
}

std::filesystem::path MakeTempFileName(std::string_view prefix, std::string_view extension) {
  const auto folder = TemporaryFolder();
  std::filesystem::path candidate;
  for (long number = 0; number <= INT_MAX; ++number) {
    candidate = NumberedName(folder, prefix, number, extension);
    if (!NameIsTaken(candidate)) break;
  }
  return candidate;
}

CreatedTempFile CreateTempFile(std::string_view prefix, std::string_view extension) {
  const auto folder = TemporaryFolder();
  std::lock_guard guard(RegisterLock());
  const auto series_key = NumberedName(folder, prefix, 0, extension);
  NameSeries& series = Series()[series_key];
  while (series.next <= INT_MAX || !series.freed.empty()) {
    const long number = TakeNumber(series);
    auto path = NumberedName(folder, prefix, number, extension);
    const int fd =
        OpenFunction()(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // a file, folder or link holds the name
      const int error = errno;
      series.freed.insert(number);
      ThrowFileErrorFromErrno(error, path);
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
      const int error = errno;
      ::close(fd);
      ::unlink(path.c_str());
      series.freed.insert(number);
      ThrowFileErrorFromErrno(error, path);
    }
    Registered().insert(path);
    Numbers()[path] = {series_key, number};
    return {std::move(path), UniqueFile(file)};
  }
  throw FileError(FileErrorCause::kDirectoryFull, folder, "no free temporary file name");
}

bool RemoveTempFile(const std::filesystem::path& path) {
  std::lock_guard guard(RegisterLock());
  Unregister(path);
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

int CreateRegisteredFile(const std::filesystem::path& path, unsigned mode) {
  std::lock_guard guard(RegisterLock());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd >= 0) Registered().insert(path);
  return fd;
}

void TrackFileUntilComplete(const std::filesystem::path& path) {
  std::lock_guard guard(RegisterLock());
  Registered().insert(path);
}

void ForgetFile(const std::filesystem::path& path) {
  std::lock_guard guard(RegisterLock());
  Unregister(path);
}

void RemoveAllTempFilesForExit() {
  RegisterLock().lock();  // deliberately never released: the process is ending
  for (const auto& path : Registered()) ::unlink(path.c_str());
  Registered().clear();
}

TempOpenFunction SetTempFileOpenForTesting(TempOpenFunction function) {
  std::lock_guard guard(RegisterLock());
  const TempOpenFunction previous = OpenFunction();
  OpenFunction() = function ? function : &::open;
  return previous;
}

}  // namespace pellucid
