#include "app/preview/preview_scheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <memory>

namespace pellucid::preview {

namespace {

constexpr char kHost[] = "player";
constexpr char kPlayerPrefix[] = "/ruffle/";
constexpr char kFolderPrefix[] = "/folder/";

QByteArray ContentTypeOf(const QString& name) {
  if (name.endsWith(".html")) return "text/html";
  if (name.endsWith(".js")) return "text/javascript";
  if (name.endsWith(".wasm")) return "application/wasm";
  if (name.endsWith(".swf", Qt::CaseInsensitive)) return "application/x-shockwave-flash";
  if (name.endsWith(".xml", Qt::CaseInsensitive)) return "text/xml";
  if (name.endsWith(".txt", Qt::CaseInsensitive)) return "text/plain";
  if (name.endsWith(".jpg", Qt::CaseInsensitive)) return "image/jpeg";
  if (name.endsWith(".png", Qt::CaseInsensitive)) return "image/png";
  if (name.endsWith(".mp3", Qt::CaseInsensitive)) return "audio/mpeg";
  if (name.endsWith(".flv", Qt::CaseInsensitive)) return "video/x-flv";
  return "application/octet-stream";
}

// The page's own files, built into the program as resources.
QString PageResource(const QString& request_path) {
  static const QStringList page_files = {"/player.html", "/clipboard_guard.js", "/fetch_shim.js",
                                         "/player.js"};
  if (!page_files.contains(request_path)) return {};
  return ":/pellucid/preview" + request_path;
}

bool HasSideFileExtension(const QString& name) {
  static const QStringList extensions = {"swf", "xml", "txt", "jpg", "png", "mp3", "flv"};
  return extensions.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

}  // namespace

SideFile ContainedSideFile(const QString& folder, const QString& relative) {
  if (!HasSideFileExtension(relative)) {
    SideFile refused;
    refused.refusal = SideFileRefusal::kBadName;
    return refused;
  }
  return OpenSideFile(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                      relative.toStdString(), kSideFileSizeLimit);
}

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
  } else if (ServesFolder() && path.startsWith(kFolderPrefix)) {
    ReplyWithSideFile(job, path.mid(int(qstrlen(kFolderPrefix))));
  } else if (ServesFolder() && !path.startsWith(kPlayerPrefix) && !path.startsWith("/movie/")) {
    // A movie's video and sound loads name their files relative to the page.
    ReplyWithSideFile(job, path.mid(1));
  } else {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  }
}

void PreviewSchemeHandler::ReplyWithSideFile(QWebEngineUrlRequestJob* job,
                                             const QString& relative) {
  auto file = std::make_shared<SideFile>(ContainedSideFile(side_folder_, relative));
  if (file->refusal != SideFileRefusal::kNone) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  const QByteArray type = ContentTypeOf(relative);
  QPointer<QWebEngineUrlRequestJob> answer(job);
  QThreadPool::globalInstance()->start([file, type, answer] {
    auto bytes = std::make_shared<std::optional<std::vector<uint8_t>>>(
        ReadSideFile(*file, kSideFileSizeLimit));
    // The job lives on the interface thread and may be gone by now.
    QMetaObject::invokeMethod(
        qApp,
        [answer, bytes, type] {
          if (!answer) return;
          if (!*bytes) {
            answer->fail(QWebEngineUrlRequestJob::RequestFailed);
            return;
          }
          // The buffer reads the bytes where they are (up to 256 MiB, not
          // copied on this thread) and keeps them while it lives.
          auto* buffer = new QBuffer(answer);
          buffer->setData(QByteArray::fromRawData(reinterpret_cast<const char*>((*bytes)->data()),
                                                  qsizetype((*bytes)->size())));
          QObject::connect(buffer, &QObject::destroyed, [bytes] {});
          buffer->open(QIODevice::ReadOnly);
          answer->reply(type, buffer);
        },
        Qt::QueuedConnection);
  });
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
