// The window-text translation's view of a Qt widget tree: a widget's "window
// text" is its caption (windows), its text (labels, buttons, line edits) or
// its title (group boxes); a QTabBar is the tab control. Child windows are
// the direct child widgets that are not windows themselves, in child order.
// A widget's text is the one it had before it was first translated.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "lang/window_translation.h"

class WidgetWindow final : public pellucid::TranslatableWindow {
 public:
  explicit WidgetWindow(QWidget* widget) : widget_(widget) {}

  std::vector<pellucid::TranslatableWindow*> Children() override;
  std::u16string Text() const override;
  void SetText(std::u16string_view text) override;
  std::u16string ClassName() const override;
  int TabItemCount() const override;
  std::optional<std::u16string> TabItemText(int index) const override;
  void SetTabItemText(int index, std::u16string_view text) override;

 private:
  QPointer<QWidget> widget_;
  std::vector<std::unique_ptr<WidgetWindow>> children_;
};

// Translates `window`'s caption and the texts of every widget in it. Each
// widget's text before its first translation is kept, and every later
// translation starts from it, so the walk can run again for another
// language.
void TranslateWidgetTree(QWidget* window);

// The program has given `widget` a text of its own: the next translation
// starts from that text.
void ForgetSourceText(QWidget* widget);
