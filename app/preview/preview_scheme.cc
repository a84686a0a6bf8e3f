#include "app/preview/preview_scheme.h"

#include <QDir>
#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace pellucid::preview {

namespace {

constexpr char kHost[] = "player";
constexpr char kPlayerPrefix[] = "/ruffle/";

QByteArray ContentTypeOf(const QString& name) {
  if (name.endsWith(".html")) return "text/html";
  if (name.endsWith(".js")) return "text/javascript";
  if (name.endsWith(".wasm")) return "application/wasm";
  if (name.endsWith(".swf")) return "application/x-shockwave-flash";
  return "application/octet-stream";
}

// The page's own files, built into the program as resources.
QString PageResource(const QString& request_path) {
  static const QStringList page_files = {"/player.html", "/clipboard_guard.js", "/fetch_shim.js",
                                         "/player.js"};
  if (!page_files.contains(request_path)) return {};
  return ":/pellucid/preview" + request_path;
}

}  // namespace

QUrl PlayerPageUrl() {
  return QUrl(QString("%1://%2/player.html").arg(kSchemeName, kHost));
}

void RegisterPreviewScheme() {
  QWebEngineUrlScheme scheme(kSchemeName);
  // A host part gives the page a real origin, which the player's module
  // loading and same-origin requests need; "secure" lets it use the APIs
  // reserved to secure contexts (WebAssembly streaming, audio worklets).
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

PreviewSchemeHandler::PreviewSchemeHandler(const QString& player_folder, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent),
      player_folder_(player_folder),
      player_files_(QDir(player_folder).entryList(QDir::Files)) {}

QUrl PreviewSchemeHandler::ServeMovie(const QString& path) {
  movie_path_ = path;
  movie_request_path_ = QString("/movie/%1.swf").arg(++movie_number_);
  return QUrl(QString("%1://%2%3").arg(kSchemeName, kHost, movie_request_path_));
}

void PreviewSchemeHandler::ForgetMovie() {
  movie_path_.clear();
  movie_request_path_.clear();
}

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (job->requestMethod() != "GET" || url.host() != kHost) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const QString path = url.path();
  if (const QString resource = PageResource(path); !resource.isEmpty()) {
    ReplyWithFile(job, resource, ContentTypeOf(path));
  } else if (path.startsWith(kPlayerPrefix) &&
             player_files_.contains(path.mid(int(qstrlen(kPlayerPrefix))))) {
    // Only names listed from the folder itself: no way up or sideways.
    const QString name = path.mid(int(qstrlen(kPlayerPrefix)));
    ReplyWithFile(job, QDir(player_folder_).filePath(name), ContentTypeOf(name));
  } else if (!movie_request_path_.isEmpty() && path == movie_request_path_) {
    ReplyWithFile(job, movie_path_, ContentTypeOf(path));
  } else {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  }
}

void PreviewSchemeHandler::ReplyWithFile(QWebEngineUrlRequestJob* job, const QString& path,
                                         const QByteArray& type) {
  auto* file = new QFile(path, job);  // the job owns the file and reads it to the end
  if (!file->open(QIODevice::ReadOnly)) {
    delete file;
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  job->reply(type, file);
}

}  // namespace pellucid::preview
