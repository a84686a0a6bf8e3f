#include "app/preview/player_preview.h"

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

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
  // The engine's sandbox refuses to start for root; only then is it left off.
  if (::geteuid() == 0) AddEngineSwitches("--no-sandbox");
  // No update checks, field trials or other traffic of the engine's own.
  AddEngineSwitches("--disable-background-networking");
  // The engine's own log lines (graphics fallbacks and the like) mean
  // nothing to the program's user; PELLUCID_PREVIEW_DEBUG keeps them.
  if (qEnvironmentVariableIsEmpty("PELLUCID_PREVIEW_DEBUG")) {
    AddEngineSwitches("--log-level=3");
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

std::unique_ptr<CShockwaveflash1> MakePlayerPreview() {
  if (!g_prepared) return nullptr;
  const QString folder =
      QDir(QString::fromStdString(pellucid::FindDataRoot("player").string())).filePath("player");
  if (!QFileInfo::exists(QDir(folder).filePath("ruffle.js"))) return nullptr;
  return std::make_unique<pellucid::preview::WebPlayer>(
      pellucid::preview::WebPlayerOptions{folder, {}});
}
