// Translation of a dialog's window texts, in one walk over its window tree.
// The walk needs only what TranslatableWindow offers, so any toolkit can
// stand behind it; the desktop shell adapts its widgets, tests use fakes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucid {

// The class name by which a window says it is a tab control.
inline constexpr std::u16string_view kTabControlClassName = u"SysTabControl32";

// Tab item texts are read into a buffer of 255 characters, terminator
// included, so at most this many arrive.
inline constexpr size_t kMaxTabItemTextLength = 254;

class TranslatableWindow {
 public:
  virtual ~TranslatableWindow() = default;

  // The child windows, in the toolkit's child order.
  virtual std::vector<TranslatableWindow*> Children() = 0;
  virtual std::u16string Text() const = 0;
  virtual void SetText(std::u16string_view text) = 0;
  virtual std::u16string ClassName() const = 0;

  // Tab items; only asked of windows whose class name is the tab control's.
  virtual int TabItemCount() const { return 0; }
  // The item's text, or nothing when it cannot be read.
  virtual std::optional<std::u16string> TabItemText(int /*index*/) const { return std::nullopt; }
  virtual void SetTabItemText(int /*index*/, std::u16string_view /*text*/) {}
};

// Translates the dialog's caption and every descendant window's texts.
void TranslateDialog(TranslatableWindow& dialog);
// Depth first: each child's subtree in child order, then the window's own
// text (set back even when unchanged), then its tab items.
void TranslateWindowTree(TranslatableWindow& window);
bool IsTabControl(const TranslatableWindow& window);
void TranslateTabItems(TranslatableWindow& tab_control);

}  // namespace pellucid
