/*
 * Replaces the texts of a window tree with what TranslateText returns for them. TranslateDialog
 * starts the recursion at the dialog itself, so its caption is handled like a child's text; a
 * window whose class name marks a tab control gets a further pass over its items.
 */
#include "lang/window_translation.h"

#include "lang/lang_catalog.h"

namespace pellucid {
namespace {

// What a fixed, zero-filled buffer of 255 characters would hold: the text up
// to a NUL, at most 254 characters.
std::u16string AsReadIntoItemBuffer(std::u16string text) {
  const size_t nul = text.find(u'\0');
  if (nul != std::u16string::npos) text.resize(nul);
  // An item of 300 characters goes to TranslateText as its first 254.
  if (text.size() > kMaxTabItemTextLength) text.resize(kMaxTabItemTextLength);
  return text;
}

}  // namespace

void TranslateDialog(TranslatableWindow& dialog) {
  TranslateWindowTree(dialog);
}

void TranslateWindowTree(TranslatableWindow& window) {
  for (TranslatableWindow* child : window.Children()) {
    if (child != nullptr) TranslateWindowTree(*child);
  }
  window.SetText(TranslateText(window.Text()));
  if (IsTabControl(window)) TranslateTabItems(window);
}

bool IsTabControl(const TranslatableWindow& window) {
  return window.ClassName() == kTabControlClassName;
}

void TranslateTabItems(TranslatableWindow& tab_control) {
  const int count = tab_control.TabItemCount();
  for (int index = 0; index < count; ++index) {
    std::optional<std::u16string> text = tab_control.TabItemText(index);
    // An unreadable item is left as it is and the loop goes on.
    if (!text) continue;
    tab_control.SetTabItemText(index, TranslateText(AsReadIntoItemBuffer(std::move(*text))));
  }
}

}  // namespace pellucid
