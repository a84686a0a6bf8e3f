// Paths as the wide-character Windows file functions take them. Used only
// by the Windows halves of platform/.
#pragma once

#include <filesystem>
#include <string>

namespace pellucid {

// `path` in a form that the Windows file functions accept at any length.
// The path is made full first (against the current folder, with "/" turned
// into "\" and "." and ".." resolved, as every Windows file function does);
// one of MAX_PATH - 12 characters or more then gets the "\\?\" prefix
// ("\\?\UNC\" for a network path), which lifts the MAX_PATH limit. Shorter
// paths stay as they are, so their reading is exactly the plain one (device
// names, trailing dots). A path that already has a "\\?\" or "\\.\" prefix
// is left alone, and so is the empty path.
std::wstring WindowsApiPath(const std::filesystem::path& path);

}  // namespace pellucid
