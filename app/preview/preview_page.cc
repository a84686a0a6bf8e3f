/*
 * Confines the preview's browser page by settings on the profile, by a check on each request the
 * engine passes to the guard, and by the page's answers to what its content asks for. The profile
 * must be configured before pages load, since the player page itself comes through the scheme
 * handler installed here. The page's overrides then refuse other navigation, new windows and file
 * choices.
 */
#include "app/preview/preview_page.h"

#include <QColor>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <cstdio>
#include <cstdlib>

#include "app/preview/preview_scheme.h"

namespace pellucid::preview {

// A request left unblocked simply goes on; those for the preview scheme are then answered by its
// handler.
void PreviewRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QString scheme = info.requestUrl().scheme();
  // blob: and data: hold what the page made itself (the player's audio and
  // worker code); they reach no outside resource.
  if (scheme != kSchemeName && scheme != "blob" && scheme != "data") info.block(true);
}

// The profile takes ownership of neither `scheme` nor `guard`, so the caller must keep both alive
// as long as the profile is in use.
void ConfigurePreviewProfile(QWebEngineProfile& profile, QWebEngineUrlSchemeHandler& scheme,
                             QWebEngineUrlRequestInterceptor& guard) {
  profile.installUrlSchemeHandler(kSchemeName, &scheme);
  profile.setUrlRequestInterceptor(&guard);
  profile.setHttpCacheType(QWebEngineProfile::NoCache);
  profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile.setSpellCheckEnabled(false);
  QObject::connect(&profile, &QWebEngineProfile::downloadRequested,
                   [](QWebEngineDownloadRequest* download) { download->cancel(); });

  // No WebGL: the player draws with a 2D canvas, and an untrusted movie
  // then has no way to the graphics driver's shader compiler.
  QWebEngineSettings* settings = profile.settings();
  using S = QWebEngineSettings;
  // Set on the profile, these are the defaults of each page made with it, so a page that replaces
  // another needs no setup of its own.
  for (S::WebAttribute off : {S::JavascriptCanOpenWindows,
                              S::JavascriptCanAccessClipboard,
                              S::JavascriptCanPaste,
                              S::LocalContentCanAccessRemoteUrls,
                              S::LocalContentCanAccessFileUrls,
                              S::PluginsEnabled,
                              S::PdfViewerEnabled,
                              S::FullScreenSupportEnabled,
                              S::ScreenCaptureEnabled,
                              S::AutoLoadIconsForPage,
                              S::ErrorPageEnabled,
                              S::DnsPrefetchEnabled,
                              S::NavigateOnDropEnabled,
                              S::HyperlinkAuditingEnabled,
                              S::LocalStorageEnabled,
                              S::XSSAuditingEnabled,
                              S::SpatialNavigationEnabled,
                              S::TouchIconsEnabled,
                              S::FocusOnNavigationEnabled,
                              S::WebGLEnabled}) {
    settings->setAttribute(off, false);
  }
  // The movie is started by a script call from the program, not by a click in the page, so waiting
  // for a gesture would hold back its sound.
  settings->setAttribute(S::PlaybackRequiresUserGesture, false);
  // Links such as mailto: would otherwise be handed to the desktop's programs.
  settings->setUnknownUrlSchemePolicy(S::DisallowUnknownUrlSchemes);
}

PreviewPage::PreviewPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
  // Seen until the page has painted something.
  setBackgroundColor(QColor(Qt::white));
  // Camera, microphone, location, notifications: always no.
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
          });
  // Concerns only full screen asked for by page content; the play window's F11 acts on the widget
  // and does not pass here.
  connect(this, &QWebEnginePage::fullScreenRequested, this,
          [](QWebEngineFullScreenRequest request) { request.reject(); });
}

// The program's own load of the player page is also asked about here, so the address must match
// PlayerPageUrl exactly. The same address with a query added is refused, and so is any navigation
// of a subframe.
bool PreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
  return is_main_frame && url == PlayerPageUrl();
}

// Null tells the engine that there is no page to open the new window in, so the request is
// dropped.
QWebEnginePage* PreviewPage::createWindow(WebWindowType) {
  return nullptr;
}

// An empty list is what a cancelled file dialog gives; no dialog is shown.
QStringList PreviewPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
  return {};
}

void PreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                           int line, const QString& source) {
  // The player's own messages matter only when looking into a problem.
  if (std::getenv("PELLUCID_PREVIEW_DEBUG") == nullptr) return;
  std::fprintf(stderr, "preview: %s:%d: %s\n", qPrintable(source), line, qPrintable(message));
}

}  // namespace pellucid::preview
