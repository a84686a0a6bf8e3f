#include "app/preview/web_player.h"

#include <QApplication>
#include <QChildEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

#include "app/preview/preview_page.h"
#include "app/preview/preview_scheme.h"
#include "platform/process_memory.h"

namespace pellucid::preview {

namespace {

// Files dropped on the preview are meant for the window (which imports
// them), not for the page; so are the keys (Esc closes the window, Down
// selects the next movie). Qt hands a drop to the innermost widget under the
// pointer that accepts drops, so no widget inside the view may accept them,
// including the drawing widget the view makes for itself (again for each
// page), and none of them may take the keyboard focus.
class WindowKeepsDropsAndKeys : public QObject {
 public:
  WindowKeepsDropsAndKeys(QObject* parent, bool keeps_keys)
      : QObject(parent), keeps_keys_(keeps_keys) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ChildPolished) {
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(child);
        widget->setAcceptDrops(false);
        if (keeps_keys_) widget->setFocusPolicy(Qt::NoFocus);
      }
    }
    return false;
  }

 private:
  bool keeps_keys_;
};

// What the preview does about a broken movie matters when looking into a
// problem (PELLUCID_PREVIEW_DEBUG, as for the page's own messages).
void DebugNote(const QString& note) {
  if (qEnvironmentVariableIsEmpty("PELLUCID_PREVIEW_DEBUG")) return;
  std::fprintf(stderr, "preview: %s\n", qPrintable(note));
}

bool IsInside(const QWidget* widget, const QWidget* container) {
  return widget != nullptr && container != nullptr &&
         (widget == container || container->isAncestorOf(widget));
}

// The engine gives its drawing widget the focus itself when the movie is
// clicked; the focus goes straight back where it was.
void KeepKeysOutOf(QWidget* view) {
  view->setFocusPolicy(Qt::NoFocus);
  QObject::connect(qApp, &QApplication::focusChanged, view, [view](QWidget* old, QWidget* now) {
    if (!IsInside(now, view) || IsInside(old, view)) return;
    if (old != nullptr) {
      old->setFocus(Qt::OtherFocusReason);
    } else {
      now->clearFocus();
    }
  });
}

QString ToJson(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

WebPlayer::WebPlayer(WebPlayerOptions options)
    : options_(std::move(options)),
      scheme_(std::make_unique<PreviewSchemeHandler>(options_.player_folder)),
      guard_(std::make_unique<PreviewRequestGuard>()),
      profile_(std::make_unique<QWebEngineProfile>()) {
  ConfigurePreviewProfile(*profile_, *scheme_, *guard_);
  memory_watch_.setInterval(1000);
  QObject::connect(&memory_watch_, &QTimer::timeout, &show_context_,
                   [this] { CheckMemoryWhilePlaying(); });
  // The page and the player's code load now, with no view yet, so the first
  // selection does not wait for them.
  MakePage();
}

WebPlayer::~WebPlayer() {
  // The view goes before the pages, the pages before their profile.
  delete view_.data();
  page_.reset();
  for (const QPointer<QWebEnginePage>& page : retired_pages_) delete page.data();
}

void WebPlayer::MakePage() {
  page_ready_ = false;
  page_ = std::make_unique<PreviewPage>(profile_.get(), nullptr);
  QWebEnginePage* page = page_.get();
  QObject::connect(page, &QWebEnginePage::loadFinished, &show_context_,
                   [this](bool ok) { OnPageLoaded(ok); });
  QObject::connect(page, &QWebEnginePage::titleChanged, &show_context_,
                   [this](const QString& title) { OnPageTitle(title); });
  // Queued: the engine is still tearing the old process down when it says so.
  QObject::connect(
      page, &QWebEnginePage::renderProcessTerminated, &show_context_,
      [this, page](QWebEnginePage::RenderProcessTerminationStatus status, int) {
        if (page == page_.get()) OnPageProcessEnded(status);
      },
      Qt::QueuedConnection);
  if (view_) view_->setPage(page);
  page->load(PlayerPageUrl());
}

// A new page gets a process of its own; the old one, and whatever a movie
// left in it, goes with the old page. The old page may be the one whose
// signal brought us here, so it is deleted later.
void WebPlayer::ReplacePage() {
  QWebEnginePage* old = page_.release();
  QObject::disconnect(old, nullptr, &show_context_, nullptr);
  MakePage();
  old->deleteLater();
  std::erase_if(retired_pages_, [](const QPointer<QWebEnginePage>& page) { return page.isNull(); });
  retired_pages_.emplace_back(old);
}

// The view is made inside the area it shows in and never moves to another
// parent: moving a browser view between windows makes X move the keyboard
// focus away from the program's window.
void WebPlayer::MakeViewIn(QWidget* area) {
  delete view_.data();
  view_ = new QWebEngineView(area);
  view_->setPage(page_.get());
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->setAcceptDrops(false);
  const bool window_keeps_keys = !options_.movie_takes_keys;
  view_->installEventFilter(new WindowKeepsDropsAndKeys(view_, window_keeps_keys));
  if (window_keeps_keys) KeepKeysOutOf(view_);
  QLayout* layout = area->layout();
  if (layout == nullptr) {
    layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(view_);
}

void WebPlayer::PrepareIn(QWidget* area) {
  if (area == nullptr || (view_ && view_->parentWidget() == area)) return;
  MakeViewIn(area);
  view_->hide();
}

bool WebPlayer::CreateIn(QWidget* area) {
  if (area == nullptr) return false;
  if (!view_ || view_->parentWidget() != area) MakeViewIn(area);
  for (QWidget* child : view_->findChildren<QWidget*>()) {
    child->setAcceptDrops(false);
    if (!options_.movie_takes_keys) child->setFocusPolicy(Qt::NoFocus);
  }
  view_->show();
  has_window_ = true;
  return true;
}

void WebPlayer::DestroyWindow() {
  if (!has_window_) return;
  has_window_ = false;
  show_pending_ = false;
  failed_ = false;
  movie_path_.clear();
  memory_watch_.stop();
  scheme_->ForgetMovie();
  if (view_) view_->hide();
  if (page_ready_) page_->runJavaScript("pellucidStop()");
}

void WebPlayer::PutMovie(const QString& path) {
  if (!has_window_) return;
  movie_path_ = path;
  failed_ = false;
  shown_again_ = false;
  replaced_for_memory_ = false;
  ScheduleShow();
}

void WebPlayer::PutBackgroundColor(uint32_t rgb) {
  if (!has_window_) return;
  background_ = rgb & 0xFFFFFF;
  ScheduleShow();
}

void WebPlayer::SetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!has_window_) return;
  zoom_ = {left, top, right, bottom};
  ScheduleShow();
}

void WebPlayer::ScheduleShow() {
  if (show_pending_) return;
  show_pending_ = true;
  QTimer::singleShot(0, &show_context_, [this] {
    if (page_ready_ && show_pending_) Show();
  });
}

void WebPlayer::WarmUp() {
  QJsonObject options;
  if (!options_.renderer.isEmpty()) options.insert("renderer", options_.renderer);
  page_->runJavaScript(QString("pellucidWarmUp(%1)").arg(ToJson(options)));
}

void WebPlayer::Show() {
  if (!has_window_ || movie_path_.isEmpty()) {
    show_pending_ = false;
    return;
  }
  if (!replaced_for_memory_ && PageOverMemoryLimit()) {
    replaced_for_memory_ = true;
    DebugNote("the page's process is over its memory limit");
    ReplacePage();  // shows the movie once the fresh page is loaded
    return;
  }
  show_pending_ = false;
  QJsonObject show{
      {"number", double(++show_number_)},
      {"movie", scheme_->ServeMovie(movie_path_).toString()},
      {"background", QString("#%1").arg(background_, 6, 16, QChar('0'))},
      {"zoom", QJsonObject{{"left", zoom_.left},
                           {"top", zoom_.top},
                           {"right", zoom_.right},
                           {"bottom", zoom_.bottom}}},
  };
  if (!options_.renderer.isEmpty()) show.insert("renderer", options_.renderer);
  if (scheme_->ServesFolder()) {
    // Relative names resolve in the movie's folder; loads stay inside it.
    show.insert("base", QString("%1://player/folder/").arg(kSchemeName));
    show.insert("networking", "internal");
  }
  if (options_.movie_takes_keys) show.insert("focus", true);
  page_->runJavaScript(QString("pellucidShow(%1)").arg(ToJson(show)));
  if (options_.playing_memory_limit > 0) memory_watch_.start();
}

void WebPlayer::ServeFolder(const QString& folder) {
  scheme_->ServeFolder(folder);
}

void WebPlayer::SetFailureText(const QString& text) {
  failure_text_ = text;
  if (failed_ && has_window_ && page_ready_) ShowFailureText();
}

void WebPlayer::ShowFailureText() {
  const QString text = ToJson(QJsonObject{{"text", failure_text_}});
  page_->runJavaScript(QString("pellucidShowMessage(%1.text)").arg(text));
}

void WebPlayer::OnPageLoaded(bool ok) {
  page_ready_ = ok;
  if (!ok) return;
  if (failed_ && has_window_) {
    ShowFailureText();
    WarmUp();  // the player stays hidden; the next selection finds it ready
  } else if (show_pending_) {
    Show();
  } else {
    WarmUp();
  }
}

void WebPlayer::OnPageTitle(const QString& title) {
  static const QString kFailed = QStringLiteral("failed ");
  if (!title.startsWith(kFailed) || failed_ || !has_window_) return;
  if (title.mid(kFailed.size()).toULongLong() != show_number_) return;  // an older movie
  // The player that gave up stays broken; a fresh page plays the next one.
  DebugNote(QString("movie %1 cannot be played").arg(show_number_));
  failed_ = true;
  ReplacePage();
}

void WebPlayer::OnPageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status) {
  DebugNote(QString("the page's process ended (status %1)").arg(int(status)));
  page_ready_ = false;
  if (has_window_ && !movie_path_.isEmpty() && !failed_) {
    // A crash while a movie plays is that movie's doing; a process ended
    // from outside (killed, out of memory) gets one more try.
    const bool movies_fault = status == QWebEnginePage::CrashedTerminationStatus || shown_again_;
    failed_ = movies_fault;
    shown_again_ = true;
    show_pending_ = !movies_fault;
  }
  ReplacePage();
}

void WebPlayer::CheckMemoryWhilePlaying() {
  if (!has_window_ || failed_ || !page_ready_ || movie_path_.isEmpty()) return;
  if (!PageOver(options_.playing_memory_limit)) return;
  DebugNote("the page's process went over its memory limit while the movie played");
  failed_ = true;
  ReplacePage();
}

bool WebPlayer::PageOver(qint64 limit) const {
  if (limit <= 0) return false;
  const auto resident = pellucid::ResidentMemoryOf(page_->renderProcessPid());
  return resident && *resident > uint64_t(limit);
}

}  // namespace pellucid::preview
