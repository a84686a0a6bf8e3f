#include "core/movie_candidate.h"

#include "core/swf_header.h"
#include "core/temp_movie.h"
#include "platform/temp_files.h"

namespace pellucid {
namespace {

// Whether the temporary file holds other bytes than the movie as stored: a
// recompressed body, or an uncompressed movie whose declared length ends
// before the extent a trailer gave it.
bool NeedsExactCopy(const embed_headinf& record, const uint8_t* start, const uint8_t* region_end) {
  switch (record.compression) {
    case Compression::kZlib:
      return true;
    case Compression::kLzma:
      return false;
    case Compression::kNone:
      break;
  }
  return UncompressedStoredLength(start, region_end, record.file_length) != record.stored_length;
}

}  // namespace

bool AppendMovieIfAccepted(const uint8_t* candidate, const uint8_t* region_end, uint32_t image_size,
                           embed_headinf located, TempMovieWriter& writer, ImportBudget& budget) {
  MovieBytes bytes;
  uint64_t inflated_bytes = 0;
  const bool accepted = ParseSwfHeader(candidate, region_end, image_size, located, bytes,
                                       DeclaredLength::kPlausible, &inflated_bytes);
  budget.ChargeInflated(inflated_bytes);
  if (!accepted) return false;
  AppendAcceptedMovie(region_end, std::move(located), std::move(bytes), writer);
  return true;
}

void AppendAcceptedMovie(const uint8_t* region_end, embed_headinf record, MovieBytes bytes,
                         TempMovieWriter& writer) {
  const uint8_t* start = bytes.start;
  record.signature.assign(start, start + 3);
  if (writer.keeps_exact_copies() && NeedsExactCopy(record, start, region_end)) {
    WriteExactCopy(record, start);
  }
  try {
    writer.Add(record, std::move(bytes), region_end);
  } catch (...) {
    // The record did not make it into the list, which would have owned it.
    if (!record.exact_path.empty()) RemoveTempFile(record.exact_path);
    throw;
  }
}

}  // namespace pellucid
