/*
 * Finds application bundles in a zip by member name alone, then decompresses and lists their
 * movies one by one. ScanZippedBundles opens the archive, lets FindBundles group member indexes by
 * bundle, takes a label from the first bundle, and passes each movie index to MemberScan. The scan
 * shares one budget, one movie list and one note list across all bundles, so running out in one
 * bundle also ends the work for those after it. Take is called once per movie, and Finish once
 * after the last call, even when the scan stopped early.
 */
#include "core/zipped_bundle.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/bundle_names.h"
#include "core/info_plist.h"
#include "core/vouched_movie.h"
#include "core/zip_archive.h"

namespace pellucid {
namespace {

// Entries here mirror real member names, so "__MACOSX/Game.app/Contents/Resources/._movie.swf"
// would otherwise pass for a bundle movie.
constexpr std::string_view kMetadataFolder = "__MACOSX/";

// Holds indexes into the archive's member list rather than copies, so it is only meaningful
// together with the ZipArchive it was built from.
struct BundleMovies {
  std::string path;  // in the zip
  std::optional<size_t> info_plist;                 // member index
  std::vector<std::pair<std::string, size_t>> movies;  // file name, member index
};

ImportNote MemberNote(ImportNote::Kind kind, const ZipMember& member) {
  ImportNote note;
  note.kind = kind;
  note.member = member.name;
  // This is the size the archive states, not a measured one.
  note.claimed_size = member.uncompressed_size;
  return note;
}

// The bundles of the zip in order of their first member, each with its
// movie members and its property list.
std::vector<BundleMovies> FindBundles(const ZipArchive& zip, std::vector<ImportNote>& notes) {
  std::vector<BundleMovies> bundles;
  std::map<std::string, size_t> by_path;
  const auto& members = zip.members();
  for (size_t i = 0; i < members.size(); ++i) {
    const ZipMember& member = members[i];
    if (member.is_folder || member.name.starts_with(kMetadataFolder)) continue;
    const bool movie = HasSwfName(member.name);
    if (!IsSafeMemberName(member.name)) {
      // Only movies get a note; other members with unsafe names are dropped silently.
      if (movie) notes.push_back(MemberNote(ImportNote::Kind::kUnsafeMemberName, member));
      continue;
    }
    const auto split = SplitBundleMemberName(member.name);
    if (!split) continue;
    const bool plist = split->inside == kBundleInfoPlist;
    const std::string_view inside = split->inside;
    // Only files directly in the resources folder count: a further slash, as in
    // "Contents/Resources/levels/a.swf", rules the member out.
    const bool resource = inside.starts_with(kBundleResources) &&
                          inside.find('/', kBundleResources.size()) == std::string_view::npos;
    if (!plist && !(movie && resource)) continue;
    // The map holds positions, not pointers, because `bundles` may reallocate as it grows. The
    // size before the push is the new entry's index; for a known path try_emplace keeps the old
    // one.
    const auto [place, added] = by_path.try_emplace(split->bundle, bundles.size());
    if (added) bundles.push_back({split->bundle, std::nullopt, {}});
    BundleMovies& bundle = bundles[place->second];
    if (plist) {
      // If a bundle has several such members, the last one in the zip wins.
      bundle.info_plist = i;
    } else {
      bundle.movies.emplace_back(std::string(inside.substr(kBundleResources.size())), i);
    }
  }
  for (BundleMovies& bundle : bundles) {
    // Stable, so movies that compare equal keep their order in the zip.
    std::stable_sort(bundle.movies.begin(), bundle.movies.end(),
                     [](const auto& a, const auto& b) { return ListedBefore(a.first, b.first); });
  }
  return bundles;
}

// Every failure falls back to the folder's name: no property list, or one that is too large or
// does not read cleanly.
std::string BundleLabel(ZipArchive& zip, const BundleMovies& bundle) {
  const size_t slash = bundle.path.rfind('/');
  const std::string folder_name =
      BundleFolderBaseName(slash == std::string::npos ? bundle.path : bundle.path.substr(slash + 1));
  if (!bundle.info_plist) return folder_name;
  std::vector<uint8_t> bytes;
  if (zip.Read(*bundle.info_plist, kLargestInfoPlist, bytes) != ZipRead::kOk) return folder_name;
  return BundleLabelFromPlist(bytes.data(), bytes.size(), folder_name);
}

// Carries the state shared by successive Take calls. It keeps references to everything passed in,
// options included, so all of it must outlive the scan.
class MemberScan {
 public:
  MemberScan(ZipArchive& zip, MovieList& list, ImportBudget& budget, const ImportOptions& options,
             std::vector<ImportNote>& notes)
      : zip_(zip), list_(list), budget_(budget), options_(options), notes_(notes),
        writer_(list, 0, options.keep_exact_copies, &budget) {}

  // False once the scan must stop.
  bool Take(size_t index, uint64_t done, uint64_t total) {
    options_.Report(ImportProgress::Stage::kScanning, done, total, list_.size());
    if (budget_.Exhausted() || options_.Cancelled()) return false;
    const ZipMember& member = zip_.members()[index];
    // The stated size spares decompressing a member that admits to being too large. It may be
    // understated, so the read below is limited as well.
    if (member.uncompressed_size > options_.member_limit) {
      notes_.push_back(MemberNote(ImportNote::Kind::kOversizedMember, member));
      return true;
    }
    const uint64_t budget_left = budget_.InflatedLeft();
    const uint64_t limit = std::min<uint64_t>(options_.member_limit, budget_left);
    uint64_t inflated = 0;
    const ZipRead read = zip_.Read(index, limit, bytes_, &inflated);
    // Charged before the outcome is looked at, so failed and damaged reads use up budget too.
    budget_.ChargeInflated(inflated);
    switch (read) {
      case ZipRead::kOk:
      case ZipRead::kDamaged:
        break;
      case ZipRead::kOverLimit:
        // Past the budget the import stops (its result says so); past the
        // member limit only this member is skipped.
        if (limit == budget_left) {
          // Charges all that was left before the read, so the budget ends up spent whatever count
          // the read reported. With a member limit of 100 and 40 left, the limit is 40 and going
          // over it ends the scan; with 500 left, the limit is 100 and only the member is skipped.
          // A tie counts as the budget's.
          budget_.ChargeInflated(budget_left);
          return false;
        }
        notes_.push_back(MemberNote(ImportNote::Kind::kOversizedMember, member));
        return true;
      case ZipRead::kUnsupported:
        notes_.push_back(MemberNote(ImportNote::Kind::kMemberUnreadable, member));
        return true;
    }
    // A damaged member's movie is listed, marked, as far as it came out:
    // it may be partly usable, as a damaged RAR member's is.
    const bool damaged = read == ZipRead::kDamaged;
    // `bytes_` holds at most `limit` bytes, so the narrowing keeps the size intact as long as the
    // member limit fits in 32 bits.
    const VouchedMovie outcome =
        AppendWholeFileMovie(bytes_.data(), static_cast<uint32_t>(bytes_.size()), member.name,
                             damaged, writer_, budget_);
    if (outcome == VouchedMovie::kNotAMovie) {
      const auto kind = damaged ? ImportNote::Kind::kMemberUnreadable
                                : ImportNote::Kind::kMemberNotAMovie;
      notes_.push_back(MemberNote(kind, member));
    } else if (outcome == VouchedMovie::kAppended && damaged) {
      notes_.push_back(MemberNote(ImportNote::Kind::kDamagedMember, member));
    }
    return outcome != VouchedMovie::kOverBudget;
  }

  void Finish() { writer_.Finish(); }

 private:
  ZipArchive& zip_;
  MovieList& list_;
  ImportBudget& budget_;
  const ImportOptions& options_;
  std::vector<ImportNote>& notes_;
  TempMovieWriter writer_;
  std::vector<uint8_t> bytes_;  // the member being read, until it is written
};

}  // namespace

bool IsSafeMemberName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) {
    return false;
  }
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive, "C:x"
  size_t start = 0;
  // `<=` lets the last component be checked too, and min turns "no more slashes" into the end of
  // the name. "a/.." yields "a", then ".."; a name like "a..b" passes, as only whole components
  // are compared.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<BundleMemberName> SplitBundleMemberName(std::string_view name) {
  if (name.starts_with(kMetadataFolder)) return std::nullopt;
  // The innermost ".app" folder holds the member: a bundle may sit in
  // folders, and carry others (helpers) inside.
  std::optional<size_t> bundle_end;  // the slash after the bundle's name
  size_t start = 0;
  for (size_t slash = name.find('/'); slash != std::string_view::npos;
       start = slash + 1, slash = name.find('/', start)) {
    // Only components followed by a slash are tested, and later matches overwrite earlier ones:
    // "A.app/Contents/B.app/x" gives "A.app/Contents/B.app" and "x".
    if (HasBundleExtension(name.substr(start, slash - start))) bundle_end = slash;
  }
  // The second test drops the bundle folder's own entry, "Game.app/", which has nothing after the
  // slash.
  if (!bundle_end || *bundle_end + 1 >= name.size()) return std::nullopt;
  return BundleMemberName{std::string(name.substr(0, *bundle_end)),
                          std::string(name.substr(*bundle_end + 1))};
}

ZippedBundles ScanZippedBundles(const FileImage& image, MovieList& list, ImportBudget& budget,
                                const ImportOptions& options, std::vector<ImportNote>& notes) {
  ZippedBundles result;
  if (!LooksLikeZip(image.begin(), image.size)) return result;
  auto zip = ZipArchive::Open(image.begin(), image.size);
  if (!zip) return result;
  const std::vector<BundleMovies> bundles = FindBundles(*zip, notes);
  size_t movie_members = 0;
  for (const BundleMovies& bundle : bundles) movie_members += bundle.movies.size();
  // Says that movie members exist, not that any could be read; it stays true even if each one is
  // skipped.
  result.found = movie_members > 0;
  if (!result.found) return result;
  result.label = BundleLabel(*zip, bundles.front());
  MemberScan scan(*zip, list, budget, options, notes);
  size_t done = 0;
  bool going = true;
  for (const BundleMovies& bundle : bundles) {
    for (size_t i = 0; going && i < bundle.movies.size(); ++i) {
      const auto& [file_name, index] = bundle.movies[i];
      // Must be taken before `done++` in the next statement.
      const bool first = done == 0;
      going = scan.Take(index, done++, movie_members);
      // Checking the first movie is enough, since sorting puts movie.swf at the front of its
      // bundle. A size of 1 shows that this member was really appended, provided the list came in
      // empty.
      if (first && IsMainMovieName(file_name) && list.size() == 1) result.main_movie = 0;
    }
  }
  scan.Finish();
  return result;
}

}  // namespace pellucid
