/*
 * Turns an input path into a list of movies plus an account of how the import went. A bundle
 * folder is listed and scanned directly; other input is read into one image, tried as an archive,
 * and searched as a plain projector when no archive handling applied or yielded movies. The scans
 * of one import share one budget and append to the same result. File errors are caught here and
 * stored in the result, so the movies appended before them are kept.
 */
#include "core/projector_import.h"

#include "core/bundle_names.h"
#include "core/file_image.h"
#include "core/mac_bundle.h"
#include "core/movie_labels.h"
#include "core/projector_scanner.h"
#include "core/projector_trailer.h"
#include "core/rar_projector.h"
#include "core/zipped_bundle.h"

namespace pellucid {
namespace {

// Each limit is chosen by itself, and 0 in the options means "in proportion to the input". With a
// written limit of 1000 and an inflated limit of 0, the first is 1000 and the second follows from
// the input size.
ImportBudget BudgetFor(const ImportOptions& options, uint64_t input_size) {
  const ImportBudget proportional = ImportBudget::ForInputSize(input_size);
  return ImportBudget(
      options.written_limit != 0 ? options.written_limit : proportional.written_limit(),
      options.inflated_limit != 0 ? options.inflated_limit : proportional.inflated_limit());
}

// The listed movie that the image's Linux appended header or its trailer
// names, if any: the projector starts with it.
std::optional<size_t> MainMovieIndex(const FileImage& image, const MovieList& movies) {
  // The appended header goes first: when such a movie is listed, the trailer is not consulted.
  for (size_t i = 0; i < movies.size(); ++i) {
    if (movies[i].layout == MovieLayout::kLinuxAppended) return i;
  }
  const auto trailer = FindProjectorTrailer(image);
  if (!trailer) return std::nullopt;
  for (size_t i = 0; i < movies.size(); ++i) {
    // Compared by offset rather than layout, because a movie the signature search found first is
    // listed as kSignature even when the trailer names it too. A member's offset counts within the
    // member's data, so it could match by chance; hence the test for an empty name.
    if (movies[i].member_name.empty() && movies[i].movie_offset == int64_t{trailer->offset}) {
      return i;
    }
  }
  return std::nullopt;
}

// Records why the import ended early, if it did.
void NoteEarlyEnd(const ImportBudget& budget, const ImportOptions& options, ImportResult& result) {
  // Both reasons are recorded independently, so a result can carry a cancellation and a budget
  // stop together.
  result.cancelled = options.Cancelled();
  const BudgetLimit limit = budget.Exceeded();
  if (limit != BudgetLimit::kNone) {
    result.budget_stop = BudgetStop{
        limit, limit == BudgetLimit::kWritten ? budget.written_limit() : budget.inflated_limit()};
  }
}

// Scans an image that was read: the archive first when there is one, then
// the plain scan when the archive yielded nothing.
void ScanImage(const FileImage& image, const ImportOptions& options, ImportResult& result) {
  // One budget serves the archive scan and the plain scan after it, so the second gets only what
  // the first left over.
  ImportBudget budget = BudgetFor(options, image.size);
  bool archive_of_bundles = false;
  if (IsRarPackaged(image)) {
    ScanRarImage(image, result.movies, budget, options, result.notes);
    // The kind stays kPlain when the archive gave no movie, which matches the plain scan that
    // follows.
    if (!result.movies.empty()) result.kind = ProjectorKind::kRar;
  } else if (const ZippedBundles zipped =
                 ScanZippedBundles(image, result.movies, budget, options, result.notes);
             zipped.found) {
    // A zip holding a Mac bundle is that bundle, movies or not: its
    // members' bytes are not searched for signatures.
    archive_of_bundles = true;
    result.kind = ProjectorKind::kMacBundle;
    result.label_base = zipped.label;
    result.main_movie = zipped.main_movie;
  }
  // An ordinary executable gets here with an empty list too. An archive scan that ended by
  // cancellation or at the budget must not start a second search.
  if (result.movies.empty() && !archive_of_bundles && !budget.Exhausted() &&
      !options.Cancelled()) {
    ScanProjectorImage(image, result.movies, budget, options, result.notes);
    result.main_movie = MainMovieIndex(image, result.movies);
  }
  NoteEarlyEnd(budget, options, result);
}

ImportResult ImportBundleFolder(const std::filesystem::path& path, const ImportOptions& options) {
  ImportResult result;
  const BundleFolder bundle = ListBundleFolder(path);
  result.kind = ProjectorKind::kMacBundle;
  // Set before the scan, so a file error during it leaves the result readable but not complete.
  result.readable = true;
  result.label_base = bundle.label;
  result.movie_folder = bundle.resources;
  ImportBudget budget = BudgetFor(options, bundle.total_size);
  try {
    ScanBundleFolder(bundle, result.movies, budget, options, result.notes);
  } catch (const FileError& error) {
    result.error = error;
  }
  // The projector starts with movie.swf, listed first when it was taken.
  if (!result.movies.empty() && IsMainMovieName(bundle.movies.front()) &&
      result.movies[0].member_name == std::string(kBundleResources) + bundle.movies.front()) {
    // The name comparison matters when movie.swf was listed but not accepted: index 0 then holds
    // another movie, and main_movie stays unset.
    result.main_movie = 0;
  }
  NoteEarlyEnd(budget, options, result);
  return result;
}

void ScanReadImage(const FileImage& image, const ImportOptions& options, ImportResult& result) {
  // An empty image counts as unreadable, with no error of its own.
  result.readable = image.size > 0;
  if (!result.readable) return;
  try {
    ScanImage(image, options, result);
  } catch (const FileError& error) {
    // The scan fills the caller's result by reference, so the movies found before the error
    // survive it.
    result.error = error;
  }
}

}  // namespace

ImportResult ImportProjector(const std::filesystem::path& path, const ImportOptions& options) {
  // Must come before the read, which refuses folders.
  if (IsBundleFolder(path)) return ImportBundleFolder(path, options);
  ImportResult result;
  FileImage image;
  // Returns false once the import is cancelled; a read that was stopped shows below as
  // image.stopped.
  const ReadProgress on_read = [&options](uint64_t done, uint64_t total) {
    options.Report(ImportProgress::Stage::kReading, done, total, 0);
    return !options.Cancelled();
  };
  try {
    result.open_error = ReadInputImage(path, image, on_read);
  } catch (const FileError& error) {
    result.not_regular_file = IsNonRegularFileRefusal(error);
    result.error = error;
    return result;
  }
  result.from_stream = image.from_stream;
  // A partly read image is not scanned, so this result has no movies.
  if (image.stopped) {
    result.cancelled = true;
    return result;
  }
  ScanReadImage(image, options, result);
  return result;
}

std::string MovieBaseName(const std::filesystem::path& input, const ImportResult& result) {
  return result.label_base.empty() ? InputBaseName(input) : result.label_base;
}

std::string DescribeBudgetStop(const BudgetStop& stop) {
  // Whole MiB, rounded down: a limit of 1,572,864 bytes is told as 1 MiB.
  const uint64_t mib = stop.limit_bytes >> 20;
  const std::string what = stop.limit == BudgetLimit::kWritten
                               ? "temporary files reached " + std::to_string(mib) + " MiB"
                               : "decompressed data reached " + std::to_string(mib) + " MiB";
  return "import stopped early: its " + what +
         ", far more than this input can hold without repeating itself; "
         "the movies found until then are kept";
}

}  // namespace pellucid
