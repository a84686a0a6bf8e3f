#include "core/projector_scanner.h"

#include "core/file_image.h"
#include "core/movie_candidate.h"
#include "core/signature_search.h"

namespace pellucid {
namespace {

void ScanCandidates(const FileImage& image, const std::vector<uint32_t>& offsets,
                    TempMovieWriter& writer) {
  for (const uint32_t offset : offsets) {
    embed_headinf located;
    located.movie_offset = offset;
    AppendMovieIfAccepted(image.begin() + offset, image.end(), image.size, std::move(located),
                          writer);
  }
}

}  // namespace

bool ScanProjector(const std::filesystem::path& path, MovieList* list) {
  if (list == nullptr) return false;
  FileImage image;
  if (!ReadFileImage(path, image)) return false;
  // One pass finds both kinds; every "FWS" candidate is then read before any
  // "CWS" one, so the list holds the uncompressed movies first.
  const auto candidates = FindSignatureCandidates(image.begin(), image.end(), "FC");
  // Compressed movies are recompressed on worker threads while the scan
  // goes on; the writer is done with the image before the image goes.
  TempMovieWriter writer(*list, DefaultRecompressionWorkers());
  ScanCandidates(image, candidates[0], writer);
  ScanCandidates(image, candidates[1], writer);
  writer.Finish();
  return true;
}

}  // namespace pellucid
