#include "core/projector_scanner.h"

#include "core/file_image.h"
#include "core/movie_candidate.h"
#include "core/signature_search.h"

namespace pellucid {
namespace {

void ScanPass(const FileImage& image, const char* signature, MovieList& list) {
  const uint8_t* end = image.end();
  for (const uint8_t* candidate = FindSignature(image.begin(), signature, end); candidate;
       candidate = FindSignature(candidate + 3, signature, end)) {
    embed_headinf located;
    located.movie_offset = candidate - image.begin();
    AppendMovieIfAccepted(candidate, end, image.size, std::move(located), list);
  }
}

}  // namespace

bool ScanProjector(const std::filesystem::path& path, MovieList* list) {
  if (list == nullptr) return false;
  FileImage image;
  if (!ReadFileImage(path, image)) return false;
  ScanPass(image, "FWS", *list);
  ScanPass(image, "CWS", *list);
  return true;
}

}  // namespace pellucid
