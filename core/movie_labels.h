// Names derived from the input's path: list labels ("demo[0].swf") and the
// proposed output folder ("/games/demo" for "/games/demo.exe").
#pragma once

#include <filesystem>
#include <string>

namespace pellucid {

// The file-name part of `path` without its extension. The extension is the
// last "." of the file name and what follows it, provided no space follows
// that dot; a name without such a dot stays whole.
std::string InputBaseName(const std::filesystem::path& path);

// `path` without the extension of its file name (same rule).
std::filesystem::path PathWithoutExtension(const std::filesystem::path& path);

// `name` with every control character (below U+0020, and DEL) replaced by
// "_", since output folder paths may not hold them.
std::string WithoutControlCharacters(std::string name);

// What the output folder proposed for an input without an extension adds
// to its name.
inline constexpr const char* kNoExtensionFolderSuffix = "_movies";

// The output folder proposed for an input: `path` without its extension
// (with kNoExtensionFolderSuffix when it has none, since the folder would
// be the input itself), with every control character of that last name
// (below U+0020, and DEL) replaced by "_", since output folder paths may
// not hold them.
std::filesystem::path ProposedOutputFolder(const std::filesystem::path& path);

// "%s[%d].swf" with the base name and the movie's index.
std::string MovieLabel(const std::string& base_name, size_t index);

}  // namespace pellucid
