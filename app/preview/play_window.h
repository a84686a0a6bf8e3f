// A movie in a window of its own, as its projector showed it: at the movie's
// size (scaled down to fit the screen), with the keyboard and the mouse, and
// with sound. F11 switches full screen on and off; Esc leaves full screen,
// and otherwise closes the window. The page has the preview's sandbox; the
// movie may also read the files next to it that movies load.
#pragma once

#include <QSize>
#include <QWidget>
#include <memory>

#include "app/qt/play_request.h"

namespace pellucid::preview {

class WebPlayer;

// The window's client size for a movie of `movie` pixels on a screen whose
// free area is `available`: the movie's own size, or scaled down, keeping
// its shape, to fit the free area; 550 x 400 (the authoring tool's default
// stage) when the movie gives no size.
QSize PlayWindowSize(QSize movie, QSize available);

class PlayWindow : public QWidget {
 public:
  // `parent` owns the window (it closes with it); it is deleted on close.
  PlayWindow(const PlayRequest& request, const QString& player_folder, QWidget* parent);
  ~PlayWindow() override;

  WebPlayer& Player() { return *player_; }

 protected:
  // Esc and F11 are the window's wherever the focus is, the movie included.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HandleWindowKey(int key);

  QWidget* area_ = nullptr;
  std::unique_ptr<WebPlayer> player_;
};

}  // namespace pellucid::preview
