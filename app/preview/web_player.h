// CShockwaveflash1 over a browser view. One view lives from the first
// CreateIn() to the end; each movie is loaded into it, which takes a
// fraction of the time a fresh view needs to start.
//
// A movie is untrusted, and some break the player they run in: the player
// gives up, the page's process crashes, or it keeps gigabytes after the movie
// is gone. The page is then loaded afresh, so the next selection always
// plays; a movie that fails shows the failure text instead of white.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <memory>
#include <vector>

#include "app/qt/shockwave_flash.h"

class QWebEngineProfile;

namespace pellucid::preview {

class PreviewSchemeHandler;
class PreviewRequestGuard;

// Above this much resident memory the page's process is replaced before the
// next movie plays, which gives back what the movies before it kept.
inline constexpr qint64 kDefaultPageMemoryLimit = qint64{512} << 20;
// Above this much the movie playing is stopped and shows the failure text:
// no movie of the projector years needs it, and a page left to grow
// (loading a huge file, say) takes the machine's memory with it.
inline constexpr qint64 kDefaultPlayingMemoryLimit = qint64{2} << 30;

struct WebPlayerOptions {
  QString player_folder;  // holds ruffle.js and the files it loads
  QString renderer;       // the player's renderer ("canvas", ...); empty: its own choice
  qint64 page_memory_limit = kDefaultPageMemoryLimit;  // bytes; 0: no limit
  qint64 playing_memory_limit = kDefaultPlayingMemoryLimit;  // bytes, checked each second
  // The movie gets the keyboard (a play window); in the preview the keys
  // stay with the window.
  bool movie_takes_keys = false;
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
  // A failure text on show now changes with it (a language chosen).
  void SetFailureText(const QString& text) override;
  // Lets the movie load, read-only, the files next to it in `folder` that a
  // movie loads (see ContainedSideFile), by names relative to itself.
  void ServeFolder(const QString& folder);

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
  void ShowFailureText();
  void OnPageLoaded(bool ok);
  // The page reports a movie that cannot be played through its title.
  void OnPageTitle(const QString& title);
  void OnPageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status);
  // Makes page_ and loads the player page into it; what happens once it is
  // loaded follows from show_pending_ and failed_.
  void MakePage();
  void ReplacePage();
  bool PageOver(qint64 limit) const;
  bool PageOverMemoryLimit() const { return PageOver(options_.page_memory_limit); }
  // While a movie plays: one that takes the page over its memory limit
  // (loading a huge file, say) is stopped and shows the failure text.
  void CheckMemoryWhilePlaying();

  WebPlayerOptions options_;
  std::unique_ptr<PreviewSchemeHandler> scheme_;
  std::unique_ptr<PreviewRequestGuard> guard_;
  std::unique_ptr<QWebEngineProfile> profile_;
  QObject show_context_;  // ends pending calls together with this object
  QTimer memory_watch_;
  std::unique_ptr<QWebEnginePage> page_;
  std::vector<QPointer<QWebEnginePage>> retired_pages_;  // replaced, deleted later
  QPointer<QWebEngineView> view_;
  bool page_ready_ = false;
  bool has_window_ = false;
  bool show_pending_ = false;
  // The current selection cannot be played: its failure text is shown.
  bool failed_ = false;
  // The current selection was shown again after the page's process ended.
  bool shown_again_ = false;
  // The page was replaced for its memory since the current selection.
  bool replaced_for_memory_ = false;
  quint64 show_number_ = 0;
  QString failure_text_;
  QString movie_path_;
  uint32_t background_ = 0xFFFFFF;
  Zoom zoom_;
};

}  // namespace pellucid::preview
