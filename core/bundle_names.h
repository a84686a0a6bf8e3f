// Names in Mac application bundles: which folder is a bundle, which of its
// files are movies and in what order they are listed, and whether the name
// a bundle gives itself can label files.
//
// A Mac projector is a folder "Name.app" holding Contents/Info.plist and the
// movie Contents/Resources/movie.swf; other movies may stand beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucid {

// Where a bundle keeps its movies and its property list, below the bundle.
inline constexpr std::string_view kBundleResources = "Contents/Resources/";
inline constexpr std::string_view kBundleInfoPlist = "Contents/Info.plist";
// The movie a Mac projector starts with.
inline constexpr std::string_view kBundleMainMovie = "movie.swf";

// `path` without trailing separators ("Game.app/" as a shell completes a
// folder name is "Game.app"); a root stays as it is.
std::filesystem::path WithoutTrailingSeparators(const std::filesystem::path& path);

// Whether the last name of `path` (trailing separators aside) ends in
// ".app", ignoring case, after at least one other character.
bool HasBundleName(const std::filesystem::path& path);
// The same for one name (UTF-8).
bool HasBundleExtension(std::string_view name);

// Whether `name` ends in ".swf", ignoring case, after at least one other
// character.
bool HasSwfName(std::string_view name);

// Whether a file name is "movie.swf", ignoring case.
bool IsMainMovieName(std::string_view file_name);

// The order of a bundle's movies in listings: "movie.swf" (any case) first,
// then the others in byte order of their names.
bool ListedBefore(std::string_view a, std::string_view b);
void SortBundleMovies(std::vector<std::string>& names);

// The bundle's own name for labels: `name` (a CFBundleName) when it can
// name a file on every system: not empty, at most 200 bytes, no control
// character, none of / \ : * ? " < > |, not "." or "..", and no leading or
// trailing space or dot. Otherwise nothing, and the bundle's folder name is
// used.
std::optional<std::string> UsableBundleName(std::string_view name);

// The bundle's folder name without ".app" (the label when the bundle names
// itself no better).
std::string BundleFolderBaseName(std::string_view folder_name);

}  // namespace pellucid
