#include "app/preview/player_preview.h"

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cstdio>

#include "app/preview/play_window.h"
#include "app/preview/preview_scheme.h"
#include "app/preview/web_player.h"
#include "platform/program_data.h"

namespace {

bool g_prepared = false;

// Adds `flags` to the switches the browser engine reads at its start.
void AddEngineSwitches(const QByteArray& flags) {
  QByteArray all = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!all.isEmpty()) all += ' ';
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", all + flags);
}

}  // namespace

void PreparePlayerPreviewBeforeApplication() {
  if (g_prepared) return;
  g_prepared = true;
  pellucid::preview::RegisterPreviewScheme();
  // The engine's sandbox refuses to start for root; only then is it left
  // off, and the user is told how to start without the preview instead.
  if (::geteuid() == 0) {
    AddEngineSwitches("--no-sandbox");
    std::fprintf(stderr,
                 "pellucid: running as root, the preview plays movies without the browser "
                 "engine's sandbox; start with --no-preview (or set Enabled=0 in the "
                 "[Preview] section of the settings) to leave the preview off\n");
  }
  // No update checks, field trials or other traffic of the engine's own.
  AddEngineSwitches("--disable-background-networking");
  // The player opens the page's audio as it starts; an audio service in a
  // process of its own would first have to be started, which delays the
  // first movie by up to a second on a small machine.
  AddEngineSwitches("--disable-features=AudioServiceOutOfProcess");
  // The engine's own log lines (graphics fallbacks and the like) mean
  // nothing to the program's user; PELLUCID_PREVIEW_DEBUG keeps them.
  if (qEnvironmentVariableIsEmpty("PELLUCID_PREVIEW_DEBUG")) {
    AddEngineSwitches("--log-level=3");
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

namespace {

// The player's files (beside the program, or in ../share/pellucid/); empty
// when the player cannot run.
QString PlayerFolder() {
  if (!g_prepared) return {};
  const QString folder =
      QDir(QString::fromStdString(pellucid::FindDataRoot("player").string())).filePath("player");
  if (!QFileInfo::exists(QDir(folder).filePath("ruffle.js"))) return {};
  return folder;
}

}  // namespace

bool PlayerFilesPresent() {
  return !PlayerFolder().isEmpty();
}

QWidget* OpenPlayerWindow(const PlayRequest& request, QWidget* parent) {
  const QString folder = PlayerFolder();
  if (folder.isEmpty()) return nullptr;
  auto* window = new pellucid::preview::PlayWindow(request, folder, parent);
  window->show();
  window->activateWindow();
  return window;
}

std::unique_ptr<CShockwaveflash1> MakePlayerPreview() {
  const QString folder = PlayerFolder();
  if (folder.isEmpty()) return nullptr;
  // The canvas renderer draws what movies of the projector years hold, and
  // the page has no WebGL (see ConfigurePreviewProfile), so the player is
  // not left to try the others first.
  return std::make_unique<pellucid::preview::WebPlayer>(
      pellucid::preview::WebPlayerOptions{folder, QStringLiteral("canvas")});
}
