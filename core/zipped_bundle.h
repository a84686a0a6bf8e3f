// Mac projectors as they usually travel: a zip holding the application
// bundle. The movies are the ".swf" members directly in a bundle's
// Contents/Resources ("Game.app/Contents/Resources/movie.swf", at any depth
// below the zip's root), each taken whole, "movie.swf" first in each
// bundle; the first bundle's Info.plist names the movies' labels.
//
// Member names are untrusted: one that is absolute or climbs out of the
// archive is never used. Nothing is written under a member's name; the
// names only label and locate.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_image.h"
#include "core/import_budget.h"
#include "core/import_notes.h"
#include "core/import_options.h"
#include "core/movie_list.h"

namespace pellucid {

// A member name that is safe to use: not empty, relative ("/x", "\x" and
// "C:x" are not), without backslashes and without a ".." component.
bool IsSafeMemberName(std::string_view name);

// Where a member of a bundle lies: the bundle's path in the zip
// ("games/Game.app") and the member's path below it.
struct BundleMemberName {
  std::string bundle;
  std::string inside;  // "Contents/Resources/movie.swf"
};

// The bundle a member name lies in: the last "*.app" component followed by
// more. Nothing for names outside any bundle and for the metadata folders
// some archivers add ("__MACOSX/...").
std::optional<BundleMemberName> SplitBundleMemberName(std::string_view name);

struct ZippedBundles {
  bool found = false;  // the zip holds at least one bundle movie file
  std::string label;   // the first bundle's CFBundleName, or its folder's name
  std::optional<size_t> main_movie;  // the first bundle's movie.swf in the list
};

// Reads the zip in `image` when it is one (and yields nothing otherwise):
// appends each bundle movie member's movie to `list`. A member over
// `options.member_limit`, unreadable, holding no movie or with an unsafe
// name adds a note and is skipped. The bytes inflated are charged to
// `budget`; the scan stops when it is exhausted or the import is cancelled.
// Errors writing temporary movies propagate (FileError).
ZippedBundles ScanZippedBundles(const FileImage& image, MovieList& list, ImportBudget& budget,
                                const ImportOptions& options, std::vector<ImportNote>& notes);

}  // namespace pellucid
