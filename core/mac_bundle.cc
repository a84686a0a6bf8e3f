/*
 * Turns a Mac application bundle folder into movies in the import's list, in two steps. The
 * listing step picks the regular ".swf" files directly in the resources folder, sorts their names,
 * adds up their sizes and settles the bundle's label. The scan step takes that result, reads one
 * file at a time and hands its whole bytes to a temporary movie writer. A file that fails to read
 * or holds no movie leaves a note, and the scan moves on.
 */
#include "core/mac_bundle.h"

#include "core/bundle_names.h"
#include "core/file_image.h"
#include "core/info_plist.h"
#include "core/vouched_movie.h"
#include "platform/file_error.h"
#include "platform/file_status.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

std::string BundleLabel(const std::filesystem::path& bundle) {
  const std::string folder_name = BundleFolderBaseName(PathToUtf8(bundle.filename()));
  const std::filesystem::path plist = bundle / PathFromUtf8(kBundleInfoPlist);
  if (StatusOf(plist, true).type != FileType::kRegular) return folder_name;
  FileImage image;
  try {
    // A true return and a FileError both mean the list was not read; either way the folder's name
    // stands.
    if (ReadInputImage(plist, image) || image.size > kLargestInfoPlist) return folder_name;
  } catch (const FileError&) {
    return folder_name;
  }
  return BundleLabelFromPlist(image.begin(), image.size, folder_name);
}

ImportNote NoteFor(ImportNote::Kind kind, const std::string& name, uint64_t size) {
  ImportNote note;
  note.kind = kind;
  note.member = std::string(kBundleResources) + name;
  note.claimed_size = size;
  return note;
}

}  // namespace

bool IsBundleFolder(const std::filesystem::path& path) {
  return HasBundleName(path) && StatusOf(path, true).type == FileType::kFolder;
}

BundleFolder ListBundleFolder(const std::filesystem::path& given) {
  // With a trailing separator, as in "Game.app/", filename() is empty and the label would lose its
  // fallback name.
  const std::filesystem::path bundle = WithoutTrailingSeparators(given);
  BundleFolder folder;
  folder.resources = bundle / PathFromUtf8(kBundleResources);
  folder.label = BundleLabel(bundle);
  SystemError ignored;  // an unreadable folder lists no movie, as an empty one
  for (const std::filesystem::path& entry : FolderEntries(folder.resources, ignored)) {
    const std::string name = PathToUtf8(entry);
    if (!HasSwfName(name)) continue;
    const FileStatus status = StatusOf(folder.resources / entry, true);
    if (status.type != FileType::kRegular) continue;
    folder.movies.push_back(name);
    folder.total_size += status.identity.size;
  }
  SortBundleMovies(folder.movies);
  return folder;
}

void ScanBundleFolder(const BundleFolder& bundle, MovieList& list, ImportBudget& budget,
                      const ImportOptions& options, std::vector<ImportNote>& notes) {
  // No workers: each file's bytes are written before the next is read.
  TempMovieWriter writer(list, 0, options.keep_exact_copies, &budget);
  // Counts bytes read, not files passed: sizes 300 and 200 report 0, then 300 of 500. An
  // unreadable file adds nothing, so the next report repeats the same value.
  uint64_t done = 0;
  for (const std::string& name : bundle.movies) {
    options.Report(ImportProgress::Stage::kScanning, done, bundle.total_size, list.size());
    if (budget.Exhausted() || options.Cancelled()) break;
    // Freed at the end of each pass, before Finish runs, so this relies on the writer having no
    // workers that could still be reading it.
    FileImage image;
    // Covers reading only; a FileError from writing a temporary movie further down must leave the
    // function.
    try {
      if (ReadInputImage(bundle.resources / PathFromUtf8(name), image)) {
        notes.push_back(NoteFor(ImportNote::Kind::kMemberUnreadable, name, 0));
        continue;
      }
    } catch (const FileError&) {
      notes.push_back(NoteFor(ImportNote::Kind::kMemberUnreadable, name, 0));
      continue;
    }
    done += image.size;
    const std::string member = std::string(kBundleResources) + name;
    const VouchedMovie outcome = AppendWholeFileMovie(image.begin(), image.size, member, false,
                                                      writer, budget);
    if (outcome == VouchedMovie::kNotAMovie) {
      notes.push_back(NoteFor(ImportNote::Kind::kMemberNotAMovie, name, image.size));
    }
  }
  writer.Finish();
}

}  // namespace pellucid
