#include "core/output_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace pellucid {
namespace {

// The error that stands for "the folder name is invalid", as on Windows.
constexpr int kInvalidFolderError = ENOTDIR;

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsExistingFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes sure `path` is a folder; the error of the creation that failed.
std::error_code EnsureFolderExists(const std::string& path) {
  if (IsExistingFolder(path) || ::mkdir(path.c_str(), 0777) == 0) return {};
  return {errno, std::generic_category()};
}

// Creates `path` and every missing folder above it.
std::error_code CreateFolderChain(const std::filesystem::path& path) {
  if (!IsValidFolderPath(path)) return {kInvalidFolderError, std::generic_category()};
  const std::string& text = path.native();
  // Every folder above the last, from the one below the root down; a
  // trailing "/" just repeats the last test.
  for (size_t slash = text.find('/', 1); slash != std::string::npos;
       slash = text.find('/', slash + 1)) {
    if (const std::error_code error = EnsureFolderExists(text.substr(0, slash))) return error;
  }
  return EnsureFolderExists(text);
}

}  // namespace

bool IsValidWindowsFolderPath(std::u16string_view path) {
  if (path.size() < 2) return false;
  const bool drive = IsAsciiLetter(path[0]) && path[1] == u':';
  const bool network = path[0] == u'\\' && path[1] == u'\\' && path.size() >= 5;
  if (!drive && !network) return false;
  for (size_t i = 2; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (c < 0x20) return false;
    if (c == u'\\' && i + 1 < path.size() && path[i + 1] == u'\\') return false;
    if (std::u16string_view(u"/:*?\"<>|").find(c) != std::u16string_view::npos) return false;
  }
  return true;
}

bool IsValidPosixFolderPath(std::string_view path) {
  if (path.empty() || path[0] != '/') return false;
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::filesystem::path ResolveTypedFolder(const std::filesystem::path& typed,
                                         const std::filesystem::path& home,
                                         const std::filesystem::path& base) {
  const std::string& text = typed.native();
  if (text.empty() || text.front() == '/') return typed;
  if (text == "~" || text.rfind("~/", 0) == 0) {
    if (home.empty() || !home.is_absolute()) return {};
    return text.size() <= 2 ? home : home / text.substr(2);
  }
  if (text.front() == '~' || base.empty() || !base.is_absolute()) return {};
  return base / typed;
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? std::filesystem::path(home) : std::filesystem::path();
}

bool IsValidFolderPath(const std::filesystem::path& path) {
  return IsValidPosixFolderPath(path.native());
}

bool OutputFolderExists(const std::filesystem::path& path) {
  return IsExistingFolder(path.native());
}

std::error_code CreateOutputFolder(const std::filesystem::path& path) {
  if (IsExistingFolder(path.native())) return {};
  return CreateFolderChain(path);
}

}  // namespace pellucid
