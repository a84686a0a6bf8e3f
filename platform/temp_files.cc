#include "platform/temp_files.h"

#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/file_error.h"
#include "platform/last_error.h"
#include "platform/system_error.h"
#include "platform/temp_files_system.h"

namespace pellucid {
namespace {

namespace system = temp_files_system;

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

int CreatePrivateFile(const std::filesystem::path& path) {
  return system::CreateExclusive(path, 0600);
}

TempCreateFunction& CreateFunction() {
  static TempCreateFunction function = &CreatePrivateFile;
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

}  // namespace

std::filesystem::path MakeTempFileName(std::string_view prefix, std::string_view extension) {
  const auto folder = TemporaryFolder();
  std::filesystem::path candidate;
  for (long number = 0; number <= INT_MAX; ++number) {
    candidate = NumberedName(folder, prefix, number, extension);
    if (!system::NameIsTaken(candidate)) break;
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
    const int fd = CreateFunction()(path);
    if (fd < 0) {
      const int error = GetLastErrorNumber();
      // A file, folder or link holds the name.
      if (ReasonOfErrorNumber(error) == ErrorReason::kNameTaken) continue;
      series.freed.insert(number);
      ThrowFileError(SystemErrorOf(error, path));
    }
    std::FILE* file = system::OpenWritingStream(fd);
    if (file == nullptr) {
      const int error = GetLastErrorNumber();
      system::CloseDescriptor(fd);
      system::DeleteFileNamed(path);
      series.freed.insert(number);
      ThrowFileError(SystemErrorOf(error, path));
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
  return system::DeleteFileNamed(path);
}

int CreateRegisteredFile(const std::filesystem::path& path, unsigned mode) {
  std::lock_guard guard(RegisterLock());
  const int fd = system::CreateExclusive(path, mode);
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
  for (const auto& path : Registered()) system::DeleteFileNamed(path);
  Registered().clear();
}

TempCreateFunction SetTempFileCreateForTesting(TempCreateFunction function) {
  std::lock_guard guard(RegisterLock());
  const TempCreateFunction previous = CreateFunction();
  CreateFunction() = function ? function : &CreatePrivateFile;
  return previous;
}

}  // namespace pellucid
