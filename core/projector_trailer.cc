#include "core/projector_trailer.h"

#include <algorithm>

#include "core/lzma_movie.h"
#include "core/movie_candidate.h"
#include "core/swf_header.h"

namespace pellucid {
namespace {

constexpr uint32_t kTrailerSize = 8;
constexpr uint8_t kTrailerMagic[4] = {0x56, 0x34, 0x12, 0xFA};

bool HasMovieSignature(const uint8_t* p) {
  const uint8_t first = p[0] | 0x20;
  return (first == 'f' || first == 'c' || first == 'z') && (p[1] | 0x20) == 'w' &&
         (p[2] | 0x20) == 's';
}

bool AlreadyListed(const MovieList& list, size_t first_record, int64_t offset) {
  return std::any_of(
      list.begin() + static_cast<std::ptrdiff_t>(first_record), list.end(),
      [offset](const embed_headinf& record) { return record.movie_offset == offset; });
}

}  // namespace

std::optional<TrailerExtent> FindProjectorTrailer(const FileImage& image) {
  if (image.size < kTrailerSize) return std::nullopt;
  const uint8_t* trailer = image.end() - kTrailerSize;
  if (!std::equal(kTrailerMagic, kTrailerMagic + 4, trailer)) return std::nullopt;
  const uint32_t length = trailer[4] | (trailer[5] << 8) | (trailer[6] << 16) |
                          (static_cast<uint32_t>(trailer[7]) << 24);
  const uint32_t room = image.size - kTrailerSize;
  if (length < 8 || length > room) return std::nullopt;
  return TrailerExtent{room - length, length};
}

bool AppendTrailerMovie(const FileImage& image, const MovieList& list, size_t first_record,
                        TempMovieWriter& writer, ImportBudget& budget) {
  const auto extent = FindProjectorTrailer(image);
  if (!extent) return false;
  const uint8_t* candidate = image.begin() + extent->offset;
  const uint8_t* movie_end = candidate + extent->length;
  if (!HasMovieSignature(candidate) || AlreadyListed(list, first_record, extent->offset)) {
    return false;
  }

  embed_headinf record;
  record.movie_offset = extent->offset;
  MovieBytes bytes;
  // The trailer vouches for the extent, not for what the header declares:
  // decompressing may cost what the budget has left, no more.
  const uint64_t left = budget.InflatedLeft();
  bool accepted = false;
  if ((candidate[0] | 0x20) == 'z') {
    accepted =
        ParseLzmaMovie(candidate, movie_end, image.size, record, DeclaredLength::kVouched, left);
    // A body larger than the budget leaves is charged untried, which stops
    // the import there as an inflated one would.
    const uint64_t body =
        record.file_length > 8 ? static_cast<uint64_t>(record.file_length) - 8 : 0;
    if (accepted || body > left) budget.ChargeInflated(body);
  } else {
    uint64_t inflated = 0;
    accepted = ParseSwfHeader(candidate, movie_end, image.size, record, bytes,
                              DeclaredLength::kVouched, &inflated, left);
    budget.ChargeInflated(inflated);
  }
  if (!accepted) return false;
  bytes.start = candidate;
  record.found_by = FoundBy::kTrailer;
  record.stored_length = extent->length;
  AppendAcceptedMovie(movie_end, std::move(record), std::move(bytes), writer);
  return true;
}

}  // namespace pellucid
