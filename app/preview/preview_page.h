// The browser page and profile that hold the preview. The movie is
// untrusted: the page stays on the player page, opens no windows, asks for
// no permission, downloads nothing and reaches nothing outside the preview
// scheme.
#pragma once

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace pellucid::preview {

// Refuses every request that is not for the preview scheme.
class PreviewRequestGuard : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

// An off-the-record profile (nothing written to disk) with the preview
// scheme, the request guard and settings that switch off what the player
// does not need.
void ConfigurePreviewProfile(QWebEngineProfile& profile, QWebEngineUrlSchemeHandler& scheme,
                             QWebEngineUrlRequestInterceptor& guard);

class PreviewPage : public QWebEnginePage {
 public:
  PreviewPage(QWebEngineProfile* profile, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& old_files,
                          const QStringList& accepted_mime_types) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
};

}  // namespace pellucid::preview
