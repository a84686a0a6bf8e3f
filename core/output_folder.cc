/*
 * Checks the syntax of folder paths, turns what a user typed into an absolute path, and creates a
 * folder together with the missing ones above it. Creation asks first whether the folder is there,
 * then checks the syntax, then walks down from the root. No state is kept between calls; the file
 * system is asked afresh at each step. A failed creation comes back as an error code, a typed path
 * that cannot be resolved as an empty path.
 */
#include "core/output_folder.h"

#include <cstdlib>
#include <string>

#include "platform/file_status.h"
#include "platform/last_error.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

// Paths are wide, with "\" and drive letters, on Windows.
constexpr bool kWindowsPaths = std::filesystem::path::preferred_separator == L'\\';

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsExistingFolder(const std::filesystem::path& path) {
  return StatusOf(path, true).type == FileType::kFolder;
}

std::error_code ErrorCodeOf(int code) {
  return {code, std::system_category()};
}

// Makes sure `path` is a folder; the error of the creation that failed.
std::error_code EnsureFolderExists(const std::filesystem::path& path) {
  // Asking first keeps CreateFolder to the folders that are missing, so existing parents are
  // simply passed over.
  if (IsExistingFolder(path)) return {};
  const SystemError error = CreateFolder(path);
  return error ? ErrorCodeOf(error.code) : std::error_code();
}

// Creates `path` and every missing folder above it, from the one below the
// root down.
std::error_code CreateFolderChain(const std::filesystem::path& path) {
  // The syntax is checked before the first folder is made, so a refused path leaves nothing
  // behind.
  if (!IsValidFolderPath(path)) return ErrorCodeOf(InvalidFolderNameErrorNumber());
  std::filesystem::path step = path.root_path();
  for (const std::filesystem::path& part : path.relative_path()) {
    if (part.empty()) continue;  // a trailing separator
    step /= part;
    // For "/a/b/" the steps are "/a" and "/a/b". The first failure ends the walk, and folders made
    // by earlier steps stay.
    if (const std::error_code error = EnsureFolderExists(step)) return error;
  }
  return {};
}

}  // namespace

bool IsValidWindowsFolderPath(std::u16string_view path) {
  if (path.size() < 2) return false;
  const bool drive = IsAsciiLetter(path[0]) && path[1] == u':';
  // "\\a\b" has 5 characters and passes; "\\ab" has 4 and does not.
  const bool network = path[0] == u'\\' && path[1] == u'\\' && path.size() >= 5;
  if (!drive && !network) return false;
  // Starts after the first two characters, since the drive's ":" and the leading "\\" would fail
  // the checks below.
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
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and be
    // refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::filesystem::path ResolveTypedFolder(const std::filesystem::path& typed,
                                         const std::filesystem::path& home,
                                         const std::filesystem::path& base) {
  // In the system's own separators: Windows accepts "/" when typed, but
  // its folder check (IsValidWindowsFolderPath) takes only backslashes.
  if (typed.empty() || typed.is_absolute()) return std::filesystem::path(typed).make_preferred();
  const std::filesystem::path first = *typed.begin();
  if (first == "~") {
    if (home.empty() || !home.is_absolute()) return {};
    std::filesystem::path resolved = home;
    for (auto part = std::next(typed.begin()); part != typed.end(); ++part) {
      // "~/films/" has the parts "~", "films" and an empty one for the trailing separator, which
      // is dropped.
      if (!part->empty()) resolved /= *part;
    }
    return resolved.make_preferred();
  }
  // A relative name that really starts with "~" can still be typed as "./~name", whose first part
  // is ".".
  if (first.native().front() == '~' || base.empty() || !base.is_absolute()) return {};
  return (base / typed).make_preferred();
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv(kWindowsPaths ? "USERPROFILE" : "HOME");
  return home != nullptr ? PathFromUtf8(home) : std::filesystem::path();
}

bool IsValidFolderPath(const std::filesystem::path& path) {
  if constexpr (kWindowsPaths) {
    return IsValidWindowsFolderPath(path.u16string());
  } else {
    return IsValidPosixFolderPath(PathToUtf8(path));
  }
}

bool OutputFolderExists(const std::filesystem::path& path) {
  return IsExistingFolder(path);
}

std::error_code CreateOutputFolder(const std::filesystem::path& path) {
  // An existing folder is accepted before the syntax check, however its path is spelled.
  if (IsExistingFolder(path)) return {};
  return CreateFolderChain(path);
}

}  // namespace pellucid
