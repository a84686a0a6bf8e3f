/*
 * Writes diagnostic messages to a text file that an environment variable switches on. One
 * LogState, reached through Log() and guarded by its mutex, keeps what the start decides: whether
 * the log is on, where it lies and from which instant times count. Messages are dropped until a
 * start has succeeded, and each one opens the file again by the stored path.
 */
#include "rar/rar_log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/file_status.h"
#include "platform/log_file.h"
#include "platform/utf.h"

namespace {

// Shared by every thread that reads archives: each access holds `mutex`,
// which also keeps one message's lines together in the file.
struct LogState {
  std::mutex mutex;
  bool first_call = true;
  bool enabled = false;
  std::chrono::steady_clock::time_point start_tick;
  std::filesystem::path path;
};

// A function-local static is built on first use, and the language makes that safe between threads.
LogState& Log() {
  static LogState log;
  return log;
}

std::filesystem::path LogFolder() {
  const char* folder = std::getenv("PELLUCID_RAR_LOG_DIR");
  if (folder == nullptr || *folder == '\0') return {};
  std::filesystem::path path = pellucid::PathFromUtf8(folder);
  if (pellucid::StatusOf(path, true).type != pellucid::FileType::kFolder) return {};
  return path;
}

// Both separators count, so "rar/rar_log.cc" and "rar\rar_log.cc" both give "rar_log.cc"; a path
// without one comes back whole.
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
  // Cleared before the folder is looked at, so a start that finds no folder or cannot create the
  // file is not tried again until a restart.
  log.first_call = false;
  log.start_tick = std::chrono::steady_clock::now();
  const std::filesystem::path folder = LogFolder();
  if (folder.empty()) return;
  log.path = folder / "debug_rar.txt";
  pellucid::LogFile file = pellucid::OpenLogFile(log.path, true);
  if (!file) return;
  // Set only once the file could be opened, so rar_log_message never works with an unset path.
  log.enabled = true;
  std::fputs("Debug log of Hollin's RARFileLib\n~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n", file.get());
  std::fprintf(file.get(), "(executable compiled on %s at %s)\n\n", __DATE__, __TIME__);
}

void rar_log_message(unsigned line, const char* source_file, const char* format, ...) {
  LogState& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  if (!log.enabled) return;
  pellucid::LogFile file = pellucid::OpenLogFile(log.path, false);
  if (!file) return;
  auto elapsed = std::chrono::steady_clock::now() - log.start_tick;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  // The cast keeps 32 bits, so the printed time starts again from 0 after 4294967296 ms, about
  // 49.7 days.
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
