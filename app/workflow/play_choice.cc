#include "app/workflow/play_choice.h"

#include <system_error>
#include <utility>

#include "core/mac_bundle.h"
#include "core/movie_labels.h"
#include "core/projector_import.h"
#include "platform/utf.h"

namespace pellucid {

PlayChoice ChoosePlay(const embed_headinf& record, std::u16string label,
                      std::filesystem::path folder) {
  return {record.temp_path, std::move(label), FrameSizeInPixels(record), std::move(folder)};
}

std::filesystem::path MovieFolder(const std::filesystem::path& input, const ImportResult& result) {
  return result.movie_folder.empty() ? input.parent_path() : result.movie_folder;
}

std::u16string MovieItemLabel(const std::string& base_name, size_t index) {
  // The label is UTF-8 on Windows (a path made from a std::string would
  // read it in the ANSI code page) and the name's own bytes on POSIX.
  return PathToEditableText(PathFromUtf8(MovieLabel(base_name, index)));
}

bool ReadsWithoutWaiting(const std::filesystem::path& input) {
  std::error_code error;
  return std::filesystem::is_regular_file(input, error) || IsBundleFolder(input);
}

std::optional<PlayChoice> ChooseMainMovie(const std::filesystem::path& input,
                                          const ImportResult& result) {
  if (result.movies.empty()) return std::nullopt;
  const size_t main = result.main_movie.value_or(0);
  return ChoosePlay(result.movies[main], MovieItemLabel(MovieBaseName(input, result), main),
                    MovieFolder(input, result));
}

}  // namespace pellucid
