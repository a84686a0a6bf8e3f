// CShockwaveflash1 over a browser view. One view lives from the first
// CreateIn() to the end; each movie is loaded into it, which takes a
// fraction of the time a fresh view needs to start.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineView>
#include <memory>

#include "app/shockwave_flash.h"

class QWebEngineProfile;

namespace pellucid::preview {

class PreviewSchemeHandler;
class PreviewRequestGuard;

struct WebPlayerOptions {
  QString player_folder;  // holds ruffle.js and the files it loads
  QString renderer;       // the player's renderer ("canvas", ...); empty: its own choice
};

class WebPlayer final : public CShockwaveflash1 {
 public:
  explicit WebPlayer(WebPlayerOptions options);
  ~WebPlayer() override;

  bool CreateIn(QWidget* area) override;
  void PrepareIn(QWidget* area) override;
  bool HasWindow() const override { return has_window_; }
  void DestroyWindow() override;
  void PutMovie(const QString& path) override;
  void PutBackgroundColor(uint32_t rgb) override;
  void SetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;

  // The page that holds the player, and the view that shows it (null before
  // the first CreateIn()).
  QWebEnginePage* Page() const { return page_.get(); }
  QWebEngineView* View() const { return view_; }

 private:
  struct Zoom {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };

  void MakeViewIn(QWidget* area);
  // Loads an empty movie out of sight, which compiles the player's code.
  void WarmUp();
  // The calls of one selection (movie, colour, zoom) arrive one after the
  // other; they are shown together once control returns to the event loop.
  void ScheduleShow();
  void Show();

  WebPlayerOptions options_;
  std::unique_ptr<PreviewSchemeHandler> scheme_;
  std::unique_ptr<PreviewRequestGuard> guard_;
  std::unique_ptr<QWebEngineProfile> profile_;
  QObject show_context_;  // ends pending calls together with this object
  std::unique_ptr<QWebEnginePage> page_;
  QPointer<QWebEngineView> view_;
  bool page_ready_ = false;
  bool has_window_ = false;
  bool show_pending_ = false;
  QString movie_path_;
  uint32_t background_ = 0xFFFFFF;
  Zoom zoom_;
};

}  // namespace pellucid::preview
