// Chooses the preview player: the real one when this build has it and it can
// run here, the white area otherwise.
#include "app/qt/shockwave_flash.h"

#include "app/qt/play_request.h"
#include "app/qt/white_preview.h"

#ifdef PELLUCID_HAVE_PLAYER_PREVIEW
#include "app/preview/player_preview.h"
#endif

namespace {
bool g_turned_off = false;
}  // namespace

void PrepareShockwaveflash1BeforeApplication([[maybe_unused]] bool wanted) {
#ifdef PELLUCID_HAVE_PLAYER_PREVIEW
  if (wanted) PreparePlayerPreviewBeforeApplication();
  g_turned_off = !wanted;
#endif
}

bool PreviewTurnedOff() {
  return g_turned_off;
}

std::unique_ptr<CShockwaveflash1> MakeShockwaveflash1() {
#ifdef PELLUCID_HAVE_PLAYER_PREVIEW
  if (auto player = MakePlayerPreview()) return player;
#endif
  return std::make_unique<WhitePreview>();
}

bool OpenPlayWindow([[maybe_unused]] const PlayRequest& request, [[maybe_unused]] QWidget* parent) {
#ifdef PELLUCID_HAVE_PLAYER_PREVIEW
  return OpenPlayerWindow(request, parent) != nullptr;
#else
  return false;
#endif
}

bool PlayWindowsAvailable() {
#ifdef PELLUCID_HAVE_PLAYER_PREVIEW
  return PlayerFilesPresent();
#else
  return false;
#endif
}
