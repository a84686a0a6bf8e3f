/*
 * Reads the last eight bytes of an image as a record naming the movie that ends right before them,
 * and passes that movie to the writer unless this scan has already listed one at the same offset.
 */
#include "core/projector_trailer.h"

#include <algorithm>

namespace pellucid {
namespace {

constexpr uint32_t kTrailerSize = 8;
constexpr uint8_t kTrailerMagic[4] = {0x56, 0x34, 0x12, 0xFA};

// Records before `first_record` were in the list before this scan and are not compared.
bool AlreadyListed(const MovieList& list, size_t first_record, int64_t offset) {
  return std::any_of(
      list.begin() + static_cast<std::ptrdiff_t>(first_record), list.end(),
      [offset](const embed_headinf& record) { return record.movie_offset == offset; });
}

}  // namespace

std::optional<MovieExtent> FindProjectorTrailer(const FileImage& image) {
  if (image.size < kTrailerSize) return std::nullopt;
  const uint8_t* trailer = image.end() - kTrailerSize;
  if (!std::equal(kTrailerMagic, kTrailerMagic + 4, trailer)) return std::nullopt;
  // Least significant byte first. The top byte is widened before its shift, since 0x80 or more
  // shifted by 24 does not fit a signed int.
  const uint32_t length = trailer[4] | (trailer[5] << 8) | (trailer[6] << 16) |
                          (static_cast<uint32_t>(trailer[7]) << 24);
  const uint32_t room = image.size - kTrailerSize;
  // Checking against `room` keeps the subtraction from wrapping. In a 1000-byte image with length
  // 200, `room` is 992 and the movie starts at 792.
  if (length < 8 || length > room) return std::nullopt;
  return MovieExtent{room - length, length};
}

bool AppendTrailerMovie(const FileImage& image, const MovieList& list, size_t first_record,
                        TempMovieWriter& writer, ImportBudget& budget) {
  const auto extent = FindProjectorTrailer(image);
  if (!extent || AlreadyListed(list, first_record, extent->offset)) return false;
  return AppendVouchedMovie(image, *extent, MovieLayout::kWindowsTrailer, writer, budget) ==
         VouchedMovie::kAppended;
}

}  // namespace pellucid
