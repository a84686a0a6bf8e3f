#include "app/preview/web_player.h"

#include <QChildEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app/preview/preview_page.h"
#include "app/preview/preview_scheme.h"

namespace pellucid::preview {

namespace {

// Files dropped on the preview are meant for the window (which imports
// them), not for the page. Qt hands a drop to the innermost widget under the
// pointer that accepts drops, so no widget inside the view may accept them,
// including the drawing widget the view makes for itself.
class DropPassThrough : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ChildPolished) {
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
        static_cast<QWidget*>(child)->setAcceptDrops(false);
      }
    }
    return false;
  }
};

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
  // The page and the player's code load now, with no view yet, so the first
  // selection does not wait for them.
  page_ = std::make_unique<PreviewPage>(profile_.get(), nullptr);
  QObject::connect(page_.get(), &QWebEnginePage::loadFinished, &show_context_, [this](bool ok) {
    page_ready_ = ok;
    if (!ok) return;
    if (show_pending_) {
      Show();
    } else {
      WarmUp();
    }
  });
  page_->load(PlayerPageUrl());
}

WebPlayer::~WebPlayer() {
  // The view goes before the page, the page before its profile.
  delete view_.data();
  page_.reset();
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
  view_->installEventFilter(new DropPassThrough(view_));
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
  for (QWidget* child : view_->findChildren<QWidget*>()) child->setAcceptDrops(false);
  view_->show();
  has_window_ = true;
  return true;
}

void WebPlayer::DestroyWindow() {
  if (!has_window_) return;
  has_window_ = false;
  show_pending_ = false;
  movie_path_.clear();
  scheme_->ForgetMovie();
  if (view_) view_->hide();
  if (page_ready_) page_->runJavaScript("pellucidStop()");
}

void WebPlayer::PutMovie(const QString& path) {
  if (!has_window_) return;
  movie_path_ = path;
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
  show_pending_ = false;
  if (!has_window_ || movie_path_.isEmpty()) return;
  QJsonObject show{
      {"movie", scheme_->ServeMovie(movie_path_).toString()},
      {"background", QString("#%1").arg(background_, 6, 16, QChar('0'))},
      {"zoom", QJsonObject{{"left", zoom_.left},
                           {"top", zoom_.top},
                           {"right", zoom_.right},
                           {"bottom", zoom_.bottom}}},
  };
  if (!options_.renderer.isEmpty()) show.insert("renderer", options_.renderer);
  page_->runJavaScript(QString("pellucidShow(%1)").arg(ToJson(show)));
}

}  // namespace pellucid::preview
