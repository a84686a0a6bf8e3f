#include "core/projector_scanner.h"

#include <algorithm>

#include "core/file_image.h"
#include "core/linux_projector.h"
#include "core/lzma_movie.h"
#include "core/movie_candidate.h"
#include "core/projector_trailer.h"
#include "core/signature_search.h"

namespace pellucid {
namespace {

// The search makes one pass per kind of movie; progress is told as the
// share of those passes done, in bytes of the image.
struct ScanPass {
  const ImportOptions& options;
  const MovieList& list;
  uint64_t image_size;
  unsigned index;  // of kPasses
  static constexpr unsigned kPasses = 3;

  // False when the import is to stop before the candidate at `offset`.
  bool Next(uint32_t offset) const {
    const uint64_t done = (index * image_size + offset) / kPasses;
    options.Report(ImportProgress::Stage::kScanning, done, image_size, list.size());
    return !options.Cancelled();
  }
};

void ScanCandidates(const FileImage& image, const std::vector<uint32_t>& offsets,
                    TempMovieWriter& writer, ImportBudget& budget, const ScanPass& pass) {
  for (const uint32_t offset : offsets) {
    if (budget.Exhausted() || !pass.Next(offset)) return;
    embed_headinf located;
    located.movie_offset = offset;
    AppendMovieIfAccepted(image.begin() + offset, image.end(), image.size, std::move(located),
                          writer, budget);
  }
}

// LZMA movies, which the reader of the other two kinds does not read.
void ScanLzmaCandidates(const FileImage& image, const std::vector<uint32_t>& offsets,
                        TempMovieWriter& writer, const ImportBudget& budget, const ScanPass& pass) {
  for (const uint32_t offset : offsets) {
    if (budget.Exhausted() || !pass.Next(offset)) return;
    embed_headinf record;
    record.movie_offset = offset;
    const uint8_t* candidate = image.begin() + offset;
    if (ParseLzmaMovie(candidate, image.end(), image.size, record)) {
      MovieBytes bytes;
      bytes.start = candidate;
      AppendAcceptedMovie(image.end(), std::move(record), std::move(bytes), writer);
    }
  }
}

}  // namespace

void ScanProjectorImage(const FileImage& image, MovieList& list, ImportBudget& budget,
                        const ImportOptions& options, std::vector<ImportNote>& notes,
                        const SearchOptions& search) {
  // One pass finds every kind; every "FWS" candidate is then read before any
  // "CWS" one, and those before any "ZWS" one, so the list holds the
  // uncompressed movies first. The movie a Linux projector's header names
  // comes before them all, the trailer's movie last.
  auto candidates = FindSignatureCandidates(image.begin(), image.end(), "FCZ", search);
  // Compressed movies are recompressed on worker threads while the scan
  // goes on; the writer is done with the image before the image goes.
  const size_t first_record = list.size();
  TempMovieWriter writer(list, options.recompression_workers, options.keep_exact_copies, &budget);
  const auto appended =
      options.Cancelled() ? std::nullopt : AppendLinuxMovie(image, writer, budget, notes);
  if (appended) {
    for (auto& offsets : candidates) {
      const auto at = std::lower_bound(offsets.begin(), offsets.end(), *appended);
      if (at != offsets.end() && *at == *appended) offsets.erase(at);
    }
  }
  ScanCandidates(image, candidates[0], writer, budget, {options, list, image.size, 0});
  ScanCandidates(image, candidates[1], writer, budget, {options, list, image.size, 1});
  ScanLzmaCandidates(image, candidates[2], writer, budget, {options, list, image.size, 2});
  if (!budget.Exhausted() && !options.Cancelled()) {
    AppendTrailerMovie(image, list, first_record, writer, budget);
  }
  writer.Finish();
}

}  // namespace pellucid
