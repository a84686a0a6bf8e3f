#include "rar/rar_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Shared by every thread that reads archives: each access holds `mutex`,
// which also keeps one message's lines together in the file.
struct LogState {
  std::mutex mutex;
  bool first_call = true;
  bool enabled = false;
  std::chrono::steady_clock::time_point start_tick;
  std::string path;
};

LogState& Log() {
  static LogState log;
  return log;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using LogFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens the log file without following a symbolic link, so a link planted
// under the log's name cannot redirect our writes.
LogFile OpenLogFile(const std::string& path, bool truncate) {
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, truncate ? "w" : "a");
  if (file == nullptr) ::close(fd);
  return LogFile(file);
}

std::string LogFolder() {
  const char* folder = std::getenv("PELLUCID_RAR_LOG_DIR");
  if (folder == nullptr || *folder == '\0') return {};
  struct stat info {};
  if (::stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  return folder;
}

const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

}  // namespace

void rar_log_start() {
  LogState& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  if (!log.first_call) return;
  log.first_call = false;
  log.start_tick = std::chrono::steady_clock::now();
  std::string folder = LogFolder();
  if (folder.empty()) return;
  log.path = folder + "/debug_rar.txt";
  LogFile file = OpenLogFile(log.path, true);
  if (!file) return;
  log.enabled = true;
  std::fputs("Debug log of Hollin's RARFileLib\n~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n", file.get());
  std::fprintf(file.get(), "(executable compiled on %s at %s)\n\n", __DATE__, __TIME__);
}

void rar_log_message(unsigned line, const char* source_file, const char* format, ...) {
  LogState& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  if (!log.enabled) return;
  LogFile file = OpenLogFile(log.path, false);
  if (!file) return;
  auto elapsed = std::chrono::steady_clock::now() - log.start_tick;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  std::fprintf(file.get(), " %8u ms (line %u in %s):\n              - ", static_cast<unsigned>(ms),
               line, BaseName(source_file));
  va_list args;
  va_start(args, format);
  std::vfprintf(file.get(), format, args);
  va_end(args);
  std::fputc('\n', file.get());
}

void rar_log_restart() {
  LogState& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.first_call = true;
  log.enabled = false;
  log.start_tick = {};
  log.path.clear();
}
