#include "core/movie_record.h"
#include "platform/temp_files.h"

namespace pellucid {

void ClearMovieList(MovieList* list) {
  if (list == nullptr) return;
  for (const auto& record : *list) {
    if (!record.temp_path.empty()) RemoveTempFile(record.temp_path);
    if (!record.exact_path.empty()) RemoveTempFile(record.exact_path);
  }
  list->clear();
  list->shrink_to_fit();
}

}  // namespace pellucid
