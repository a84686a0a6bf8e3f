#include "app/qt/play_at_start.h"

#include <QApplication>

#include "app/qt/play_request.h"
#include "app/qt/qt_text.h"
#include "app/qt/shockwave_flash.h"
#include "app/workflow/play_choice.h"
#include "core/projector_import.h"
#include "lang/builtin_texts.h"
#include "lang/lang_catalog.h"

PlayOutcome PlayMainMovie(const std::filesystem::path& projector) {
  // Nothing can cancel the read here: what would wait is left to the
  // window's import, which says why it cannot read it.
  if (!pellucid::ReadsWithoutWaiting(projector)) return PlayOutcome::kNoMovie;
  if (!PlayWindowsAvailable()) return PlayOutcome::kNoPlayer;
  // The list owns the movies' temporary files until the window is closed.
  const pellucid::ImportResult result =
      pellucid::ImportProjector(projector, pellucid::ImportOptions{});
  const std::optional<pellucid::PlayChoice> choice = pellucid::ChooseMainMovie(projector, result);
  if (!choice) return PlayOutcome::kNoMovie;
  const QString failure_text =
      FromUtf16(pellucid::LoadTranslatedString(pellucid::kIdsMovieCannotPlay));
  if (!OpenPlayWindow(PlayRequestFor(*choice, failure_text), nullptr))
    return PlayOutcome::kNoPlayer;
  QApplication::exec();
  return PlayOutcome::kPlayed;
}
