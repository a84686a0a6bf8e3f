#include "app/play_at_start.h"

#include <QApplication>
#include <algorithm>

#include "app/play_request.h"
#include "app/qt_text.h"
#include "app/shockwave_flash.h"
#include "core/mac_bundle.h"
#include "core/movie_labels.h"
#include "core/projector_import.h"
#include "lang/builtin_texts.h"
#include "lang/lang_catalog.h"

bool PlayRequested(std::span<const std::string> arguments) {
  return pellucid::HasSwitch(arguments, pellucid::kPlaySwitch);
}

PlayOutcome PlayMainMovie(const std::filesystem::path& projector) {
  // Only a regular file is read here, where nothing can cancel the read (a
  // FIFO would wait for its writer); the window's import says why not.
  std::error_code error;
  if (!std::filesystem::is_regular_file(projector, error) && !pellucid::IsBundleFolder(projector)) {
    return PlayOutcome::kNoMovie;
  }
  if (!PlayWindowsAvailable()) return PlayOutcome::kNoPlayer;
  // The list owns the movies' temporary files until the window is closed.
  pellucid::ImportResult result = pellucid::ImportProjector(projector, pellucid::ImportOptions{});
  if (result.movies.empty()) return PlayOutcome::kNoMovie;
  const size_t main = result.main_movie.value_or(0);
  const pellucid::embed_headinf& record = result.movies[main];
  const std::string label = pellucid::MovieLabel(pellucid::MovieBaseName(projector, result), main);
  const PlayRequest request{
      QStringFromPath(record.temp_path),
      QString::fromStdString(label),
      (record.x_max - record.x_min) / 20,
      (record.y_max - record.y_min) / 20,
      QStringFromPath(result.movie_folder.empty() ? projector.parent_path() : result.movie_folder),
      FromUtf16(pellucid::LoadTranslatedString(pellucid::kIdsMovieCannotPlay)),
  };
  if (!OpenPlayWindow(request, nullptr)) return PlayOutcome::kNoPlayer;
  QApplication::exec();
  return PlayOutcome::kPlayed;
}
