// The custom URL scheme that serves the preview page, the player's files
// and the one movie being shown. The page has an origin of its own
// ("pellucid://player") and reads nothing else: no network, no other file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include "platform/side_file.h"

namespace pellucid::preview {

inline constexpr char kSchemeName[] = "pellucid";

// The page the view shows; every other address is refused.
QUrl PlayerPageUrl();

// The largest file beside the movie that a movie may load; a bigger one is
// refused rather than streamed into the page.
inline constexpr uint64_t kSideFileSizeLimit = uint64_t{256} << 20;

// The file `relative` names inside `folder`, opened, when a movie may read
// it: a name with one of the extensions movies load (.swf .xml .txt .jpg
// .png .mp3 .flv) of a regular file below the folder, reached through no
// symbolic link and no hidden file or folder, with no other name (a hard
// link), and of at most kSideFileSizeLimit bytes (see OpenSideFile).
// Otherwise its refusal says why (kBadName for another extension).
SideFile ContainedSideFile(const QString& folder, const QString& relative);

// Makes the scheme known to the browser engine. Must run before the
// QApplication object is made.
void RegisterPreviewScheme();

// Answers the page's requests:
//   /player.html and its scripts               the page (built into the program)
//   /ruffle/<name>                             a file of the player folder
//   /movie/<number>.swf                        the current movie, and no other
//   /folder/<relative path>                    a file of the movie's own folder,
//                                              when one is given (play window)
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  // `player_folder` holds the player's files; only the names in it when the
  // handler is made are served.
  PreviewSchemeHandler(const QString& player_folder, QObject* parent = nullptr);

  // Makes `path` the one movie the page may read and returns its address,
  // new for each call so the engine never shows a previous movie from cache.
  QUrl ServeMovie(const QString& path);
  // From now on the page can read no movie.
  void ForgetMovie();
  // Lets the page read, read-only, files of `folder` (and its subfolders)
  // whose extension a movie loads (see ContainedSideFile): what a
  // projector's movie finds next to it, by names relative to the folder,
  // under /folder/ or directly below the page (a movie's NetStream and
  // Sound ask there). Empty: none.
  void ServeFolder(const QString& folder) { side_folder_ = folder; }
  bool ServesFolder() const { return !side_folder_.isEmpty(); }

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  void ReplyWithFile(QWebEngineUrlRequestJob* job, const QString& path, const QByteArray& type);
  // Opens the side file at once and reads it on a worker thread: the
  // page's other requests go on meanwhile.
  void ReplyWithSideFile(QWebEngineUrlRequestJob* job, const QString& relative);

  QString player_folder_;
  QStringList player_files_;
  QString movie_path_;
  QString movie_request_path_;  // "/movie/<number>.swf" of the current movie
  QString side_folder_;
  quint64 movie_number_ = 0;
};

}  // namespace pellucid::preview
