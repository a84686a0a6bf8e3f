/*
 * Presents live Qt widgets as the tree of windows that TranslateDialog works on. The text a widget
 * had before its first translation is stored by SetText as a property on the widget itself, so it
 * outlives the wrappers, which are made anew for each walk. Text prefers that property to what is
 * on screen, so a second language is not translated from the first one's output. ForgetSourceText
 * drops it when the program has set a new text.
 */
#include "app/qt/widget_window.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include "app/qt/qt_text.h"

std::vector<pellucid::TranslatableWindow*> WidgetWindow::Children() {
  // Destroys the wrappers of the previous call, so pointers returned then must no longer be used.
  children_.clear();
  std::vector<pellucid::TranslatableWindow*> result;
  if (!widget_) return result;
  for (QWidget* child : widget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A dialog parented to this widget is its child object too, but has its own caption and is
    // left out.
    if (child->isWindow()) continue;
    children_.push_back(std::make_unique<WidgetWindow>(child));
    result.push_back(children_.back().get());
  }
  return result;
}

namespace {

// The text a widget had before its first translation: a later translation
// (another language chosen) starts from it.
constexpr char kSourceTextProperty[] = "pellucidSourceText";

}  // namespace

void ForgetSourceText(QWidget* widget) {
  // An invalid QVariant removes a dynamic property, so Text reads the widget itself again.
  widget->setProperty(kSourceTextProperty, QVariant());
}

std::u16string WidgetWindow::Text() const {
  if (!widget_) return {};
  if (const QVariant source = widget_->property(kSourceTextProperty); source.isValid()) {
    return ToUtf16(source.toString());
  }
  // Windows are tested first, as in SetText, so both use the same text of a widget.
  if (widget_->isWindow()) return ToUtf16(widget_->windowTitle());
  if (auto* label = qobject_cast<QLabel*>(widget_)) return ToUtf16(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget_)) return ToUtf16(button->text());
  if (auto* edit = qobject_cast<QLineEdit*>(widget_)) return ToUtf16(edit->text());
  if (auto* group = qobject_cast<QGroupBox*>(widget_)) return ToUtf16(group->title());
  return {};
}

void WidgetWindow::SetText(std::u16string_view text) {
  if (!widget_) return;
  // An edit field's text is the user's, and an empty text has nothing to
  // translate: neither is kept.
  if (!widget_->property(kSourceTextProperty).isValid() && !qobject_cast<QLineEdit*>(widget_)) {
    // No source is stored yet, so Text() returns what the widget shows; this must come before the
    // new text is written.
    if (const std::u16string source = Text(); !source.empty()) {
      widget_->setProperty(kSourceTextProperty, FromUtf16(source));
    }
  }
  const QString value = FromUtf16(text);
  if (widget_->isWindow()) {
    widget_->setWindowTitle(value);
  } else if (auto* label = qobject_cast<QLabel*>(widget_)) {
    label->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget_)) {
    button->setText(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget_)) {
    edit->setText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget_)) {
    group->setTitle(value);
  }
}

std::u16string WidgetWindow::ClassName() const {
  if (qobject_cast<QTabBar*>(widget_)) return std::u16string(pellucid::kTabControlClassName);
  return widget_ ? ToUtf16(QString::fromLatin1(widget_->metaObject()->className()))
                 : std::u16string();
}

int WidgetWindow::TabItemCount() const {
  auto* tabs = qobject_cast<QTabBar*>(widget_);
  return tabs ? tabs->count() : 0;
}

std::optional<std::u16string> WidgetWindow::TabItemText(int index) const {
  auto* tabs = qobject_cast<QTabBar*>(widget_);
  if (!tabs || index < 0 || index >= tabs->count()) return std::nullopt;
  return ToUtf16(tabs->tabText(index));
}

void WidgetWindow::SetTabItemText(int index, std::u16string_view text) {
  if (auto* tabs = qobject_cast<QTabBar*>(widget_)) tabs->setTabText(index, FromUtf16(text));
}

void TranslateWidgetTree(QWidget* window) {
  WidgetWindow root(window);
  pellucid::TranslateDialog(root);
}
