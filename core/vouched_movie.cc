#include "core/vouched_movie.h"

#include "core/lzma_movie.h"
#include "core/movie_candidate.h"
#include "core/swf_header.h"

namespace pellucid {
namespace {

bool HasMovieSignature(const uint8_t* p) {
  const uint8_t first = p[0] | 0x20;
  return (first == 'f' || first == 'c' || first == 'z') && (p[1] | 0x20) == 'w' &&
         (p[2] | 0x20) == 's';
}

// Reads the movie at `extent` of the `size` bytes at `data` into `record`
// (its offset, layout and name already set) and appends it.
VouchedMovie AppendMovieAt(const uint8_t* data, uint32_t size, MovieExtent extent,
                           embed_headinf record, TempMovieWriter& writer, ImportBudget& budget) {
  if (extent.length < 3 || extent.offset > size || extent.length > size - extent.offset) {
    return VouchedMovie::kNotAMovie;
  }
  const uint8_t* candidate = data + extent.offset;
  const uint8_t* movie_end = candidate + extent.length;
  if (!HasMovieSignature(candidate)) return VouchedMovie::kNotAMovie;

  record.movie_offset = extent.offset;
  MovieBytes bytes;
  // The extent is vouched for, not what the header declares: decompressing
  // may cost what the budget has left, no more.
  const uint64_t left = budget.InflatedLeft();
  bool accepted = false;
  if ((candidate[0] | 0x20) == 'z') {
    accepted =
        ParseLzmaMovie(candidate, movie_end, size, record, DeclaredLength::kVouched, left);
    // A body larger than the budget leaves is charged untried, which stops
    // the import there as an inflated one would.
    const uint64_t body =
        record.file_length > 8 ? static_cast<uint64_t>(record.file_length) - 8 : 0;
    if (accepted || body > left) budget.ChargeInflated(body);
  } else {
    uint64_t inflated = 0;
    accepted = ParseSwfHeader(candidate, movie_end, size, record, bytes,
                              DeclaredLength::kVouched, &inflated, left);
    budget.ChargeInflated(inflated);
  }
  if (!accepted) return budget.Exhausted() ? VouchedMovie::kOverBudget : VouchedMovie::kNotAMovie;
  bytes.start = candidate;
  record.stored_length = extent.length;
  AppendAcceptedMovie(movie_end, std::move(record), std::move(bytes), writer);
  return VouchedMovie::kAppended;
}

}  // namespace

VouchedMovie AppendVouchedMovie(const FileImage& image, MovieExtent extent, MovieLayout layout,
                                TempMovieWriter& writer, ImportBudget& budget) {
  embed_headinf record;
  record.layout = layout;
  return AppendMovieAt(image.begin(), image.size, extent, std::move(record), writer, budget);
}

VouchedMovie AppendWholeFileMovie(const uint8_t* data, uint32_t size, std::string member_name,
                                  bool damaged, TempMovieWriter& writer, ImportBudget& budget) {
  embed_headinf record;
  record.layout = MovieLayout::kMacBundle;
  record.member_name = std::move(member_name);
  record.damaged = damaged;
  return AppendMovieAt(data, size, MovieExtent{0, size}, std::move(record), writer, budget);
}

}  // namespace pellucid
