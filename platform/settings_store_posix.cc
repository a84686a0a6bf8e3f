/*
 * Maps a company and profile to one INI file under the user's configuration folder and supplies
 * the POSIX file calls for it. The constructor works out the path once; GetString and SetString
 * then pass file_ to the shared INI functions. ReadSmallFile, CreateFolders and ReplaceFileWhole
 * are this system's side of the interface declared for that INI code.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/settings_store.h"
#include "platform/settings_store_system.h"
#include "platform/unique_fd.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

std::filesystem::path ConfigHome() {
  // XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return config;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::filesystem::path(home) / ".config";
}

// Replacing single bytes after the conversion cannot damage other characters, since UTF-8 uses
// these three byte values only for the characters themselves. "A/B" becomes "A_B", one path
// component.
std::string SafeFileName(std::u16string_view name) {
  std::string utf8 = Utf16ToUtf8(name);
  for (char& c : utf8) {
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  }
  return utf8;
}

}  // namespace

namespace settings_store_system {

FileRead ReadSmallFile(const std::filesystem::path& file, std::size_t max_size,
                       std::string& bytes) {
  // Non-blocking, so that a FIFO in its place cannot hold the program up.
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kFailed;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uintmax_t>(info.st_size) > max_size) {
    return FileRead::kFailed;
  }
  bytes.clear();
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FileRead::kFailed;
    if (got == 0) return FileRead::kRead;
    bytes.append(buffer, static_cast<size_t>(got));
    // The file may grow after fstat, so the limit is checked again on what was really read. A
    // refusal here leaves the bytes read so far in `bytes`.
    if (bytes.size() > max_size) return FileRead::kFailed;
  }
}

bool CreateFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // create_directories returns false for a folder that already exists, so success is judged by the
  // error code alone.
  return !error;
}

bool ReplaceFileWhole(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::path temporary = file;
  // Appended to the whole name: "a.ini" gives "a.ini.new-1234" in process 1234. Staying in the
  // same folder keeps the rename within one directory.
  temporary += ".new-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed by hand because the last buffered bytes are written here, and a failure then still
    // shows in the stream state tested next.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

}  // namespace settings_store_system

std::filesystem::path SettingsFilePath(const SettingsLocation& location) {
  const std::filesystem::path home = ConfigHome();
  if (home.empty()) return {};
  if (location.profile.empty()) return home / (SafeFileName(location.company) + ".ini");
  return home / SafeFileName(location.company) / (SafeFileName(location.profile) + ".ini");
}

SettingsStore::SettingsStore(const SettingsLocation& location)
    : file_(SettingsFilePath(location)) {}

std::u16string SettingsStore::GetString(std::u16string_view section, std::u16string_view name,
                                        std::u16string_view fallback) const {
  return settings_store_system::GetIniFileString(file_, section, name, fallback);
}

bool SettingsStore::SetString(std::u16string_view section, std::u16string_view name,
                              std::u16string_view value) const {
  return settings_store_system::SetIniFileString(file_, section, name, value);
}

}  // namespace pellucid
