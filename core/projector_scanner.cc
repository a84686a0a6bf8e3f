#include "core/projector_scanner.h"

#include "core/file_image.h"
#include "core/lzma_movie.h"
#include "core/movie_candidate.h"
#include "core/projector_trailer.h"
#include "core/signature_search.h"

namespace pellucid {
namespace {

void ScanCandidates(const FileImage& image, const std::vector<uint32_t>& offsets,
                    TempMovieWriter& writer, ImportBudget& budget) {
  for (const uint32_t offset : offsets) {
    if (budget.Exhausted()) return;
    embed_headinf located;
    located.movie_offset = offset;
    AppendMovieIfAccepted(image.begin() + offset, image.end(), image.size, std::move(located),
                          writer, budget);
  }
}

// LZMA movies, which the reader of the other two kinds does not read.
void ScanLzmaCandidates(const FileImage& image, const std::vector<uint32_t>& offsets,
                        TempMovieWriter& writer, const ImportBudget& budget) {
  for (const uint32_t offset : offsets) {
    if (budget.Exhausted()) return;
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
                        const ImportOptions& options) {
  // One pass finds every kind; every "FWS" candidate is then read before any
  // "CWS" one, and those before any "ZWS" one, so the list holds the
  // uncompressed movies first. The trailer's movie comes last.
  const auto candidates = FindSignatureCandidates(image.begin(), image.end(), "FCZ");
  // Compressed movies are recompressed on worker threads while the scan
  // goes on; the writer is done with the image before the image goes.
  const size_t first_record = list.size();
  TempMovieWriter writer(list, options.recompression_workers, options.keep_exact_copies, &budget);
  ScanCandidates(image, candidates[0], writer, budget);
  ScanCandidates(image, candidates[1], writer, budget);
  ScanLzmaCandidates(image, candidates[2], writer, budget);
  if (!budget.Exhausted()) AppendTrailerMovie(image, list, first_record, writer, budget);
  writer.Finish();
}

}  // namespace pellucid
