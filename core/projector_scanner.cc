#include "core/projector_scanner.h"

#include "core/file_image.h"
#include "core/signature_search.h"
#include "core/swf_header.h"
#include "core/temp_movie.h"

namespace pellucid {
namespace {

void ScanPass(const FileImage& image, const char* signature, MovieList& list) {
  const uint8_t* end = image.end();
  for (const uint8_t* candidate = FindSignature(image.begin(), signature, end); candidate;
       candidate = FindSignature(candidate + 3, signature, end)) {
    embed_headinf record;
    InflatedBody inflated;
    if (!ParseSwfHeader(candidate, end, image.size, record, inflated)) continue;
    record.movie_start = candidate;
    record.movie_offset = candidate - image.begin();
    record.signature.assign(candidate, candidate + 3);
    WriteTempMovie(record, end);
    // The image and the inflated body go away with this scan; so do the
    // record's pointers into them.
    record.body = nullptr;
    record.movie_start = nullptr;
    list.push_back(std::move(record));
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
