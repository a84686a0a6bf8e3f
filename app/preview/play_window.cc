/*
 * Shows one movie in a window of its own and keeps two keys for the window. The constructor builds
 * the player inside a white area, hands it the movie and picks the window's size. From then on an
 * event filter on the whole application catches Esc and F11 before the movie sees them, until the
 * destructor takes the filter out again.
 */
#include "app/preview/play_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <algorithm>

#include "app/preview/web_player.h"
#include "app/workflow/frame_size.h"

namespace pellucid::preview {

namespace {

constexpr QSize kDefaultStage(550, 400);

}  // namespace

QSize PlayWindowSize(QSize movie, QSize available) {
  // One missing side replaces both, so the divisions below never meet a zero.
  if (movie.width() <= 0 || movie.height() <= 0) movie = kDefaultStage;
  if (available.width() <= 0 || available.height() <= 0) return movie;
  // The 1.0 keeps a small movie from being enlarged. A movie of 1100 x 400 in a free area of 550 x
  // 400 gets the scale 0.5 and becomes 550 x 200.
  const double scale = std::min({1.0, double(available.width()) / movie.width(),
                                 double(available.height()) / movie.height()});
  // The casts cut off fractions, which could bring a very flat movie down to 0 pixels.
  return QSize(std::max(1, int(movie.width() * scale)), std::max(1, int(movie.height() * scale)));
}

PlayWindow::PlayWindow(const PlayRequest& request, const QString& player_folder, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(request.title);
  area_ = new QWidget(this);
  area_->setAutoFillBackground(true);
  area_->setPalette(QPalette(Qt::white));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area_);

  WebPlayerOptions options{player_folder, QStringLiteral("canvas")};
  options.movie_takes_keys = true;
  player_ = std::make_unique<WebPlayer>(options);
  player_->SetFailureText(request.failure_text);
  player_->ServeFolder(request.folder);
  player_->PrepareIn(area_);
  // Must come before PutMovie and SetZoomRect, which do nothing until the player has its window.
  player_->CreateIn(area_);
  player_->PutMovie(request.movie);
  setFocusProxy(player_->View());  // the movie has the keys once the window is active
  // The stage fills the window; its shape is kept inside it.
  player_->SetZoomRect(0, 0, PixelsToTwips(request.width_px), PixelsToTwips(request.height_px));

  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  // Without a screen the size is invalid (-1 x -1), and PlayWindowSize then leaves the movie
  // unscaled.
  const QSize free = screen ? screen->availableGeometry().size() * 0.9 : QSize();
  resize(PlayWindowSize({request.width_px, request.height_px}, free));
  qApp->installEventFilter(this);
}

PlayWindow::~PlayWindow() {
  // The application hands every event to the filter, those of the widgets
  // torn down below included; they are no business of a window going away.
  qApp->removeEventFilter(this);
  // The player deletes its view while area_, the view's parent, still exists; QWidget's destructor
  // deletes area_ later.
  player_.reset();
}

bool PlayWindow::eventFilter(QObject* watched, QEvent* event) {
  // Events of other windows and of objects that are not widgets pass through; the type test must
  // precede the cast.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this) {
    return false;
  }
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Escape && key != Qt::Key_F11) return false;
  HandleWindowKey(key);
  return true;
}

void PlayWindow::HandleWindowKey(int key) {
  if (key == Qt::Key_F11) {
    isFullScreen() ? showNormal() : showFullScreen();
  } else if (isFullScreen()) {
    showNormal();
  } else {
    // WA_DeleteOnClose deletes through the event loop, so the object still exists when eventFilter
    // returns.
    close();
  }
}

}  // namespace pellucid::preview
