// The movie check list as a list-view: one column, a check box before each
// item, one item selected at most, items in the order added. A column that
// grows to the widest text ever added gives the horizontal scroll range;
// the tooltip of an item is its full text.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>

namespace pellucid::win32 {

class MovieListView {
 public:
  // Takes the list-view control `list` of the dialog and sets it up.
  void Attach(HWND list);
  HWND window() const { return list_; }

  int Count() const;
  void DeleteItem(int index);
  // The new item's index (last), or -1 when the list could not add it.
  int AddItem(std::u16string_view text);
  void SetItemData(int index, int data);
  int GetItemData(int index) const;  // -1 for no item
  void SetCheck(int index, bool checked);
  bool GetCheck(int index) const;
  int GetCurSel() const;  // -1 when none
  void SetCurSel(int index);
  std::u16string GetText(int index) const;
  void SetText(int index, std::u16string_view text);
  // Answers the list's tooltip request with the item's full text.
  void FillInfoTip(NMLVGETINFOTIPW& request) const;
  // Whether a list notification changed which item is selected.
  static bool IsSelectionChange(const NMLISTVIEW& change);

 private:
  void GrowExtent(std::u16string_view text);

  HWND list_ = nullptr;
  int max_extent_ = 0;  // pixels; only grows
};

}  // namespace pellucid::win32
