/*
 * Adapts live windows to the interface that the translation walk works on. Translate wraps the
 * dialog, the walk asks each wrapper for its children, and texts are read and written through
 * window messages. The wrappers last for one walk, while the remembered source texts stay in
 * WindowTexts and serve the next one.
 */
#include "app/win32/window_texts.h"

#include <commctrl.h>

#include <memory>
#include <vector>

#include "app/win32/wide_text.h"
#include "lang/window_translation.h"

namespace pellucid::win32 {
namespace {

std::u16string ClassNameOf(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, 256);
  return FromWide(std::wstring_view(name, length > 0 ? static_cast<size_t>(length) : 0));
}

}  // namespace

// One window of the walk.
class TextWindow final : public TranslatableWindow {
 public:
  TextWindow(HWND window, WindowTexts& texts) : window_(window), texts_(texts) {}

  // The returned pointers are borrowed: children_ owns the wrappers, so they stay valid as long as
  // this object does.
  std::vector<TranslatableWindow*> Children() override {
    std::vector<TranslatableWindow*> children;
    for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      children_.push_back(std::make_unique<TextWindow>(child, texts_));
      children.push_back(children_.back().get());
    }
    return children;
  }

  std::u16string Text() const override {
    if (IsEdit()) return WindowText(window_);
    // Only the first sight of a window reads its text. If "Save" was since replaced by "Sichern",
    // this still returns "Save".
    auto [at, added] = texts_.sources_.try_emplace(window_);
    if (added) at->second = WindowText(window_);
    return at->second;
  }

  void SetText(std::u16string_view text) override {
    if (!IsEdit()) SetWindowTextTo(window_, text);
  }

  std::u16string ClassName() const override { return ClassNameOf(window_); }

  int TabItemCount() const override {
    return static_cast<int>(SendMessageW(window_, TCM_GETITEMCOUNT, 0, 0));
  }

  std::optional<std::u16string> TabItemText(int index) const override {
    wchar_t text[kMaxTabItemTextLength + 1] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(kMaxTabItemTextLength + 1);
    if (!SendMessageW(window_, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item))) {
      return std::nullopt;
    }
    // The control may point pszText at its own text instead of filling the buffer, so the result
    // is read through the item.
    return FromWide(item.pszText);
  }

  void SetTabItemText(int index, std::u16string_view text) override {
    // The message takes a mutable, null-terminated pointer, hence the local copy.
    std::wstring wide = Wide(text);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = wide.data();
    SendMessageW(window_, TCM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
  }

 private:
  bool IsEdit() const { return ClassName() == u"Edit"; }

  HWND window_;
  WindowTexts& texts_;
  std::vector<std::unique_ptr<TextWindow>> children_;
};

void WindowTexts::Translate(HWND dialog) {
  TextWindow window(dialog, *this);
  TranslateDialog(window);
}

}  // namespace pellucid::win32
