/*
 * Wraps one list-view control in calls that take an index and UTF-16 text. Attach must come first,
 * since the list calls go to the handle it stores. AddItem and SetText both hand their text to
 * GrowExtent, which widens the single column when needed, while IsSelectionChange and FillInfoTip
 * serve the notifications the parent window receives.
 */
#include "app/win32/movie_list_view.h"

#include <algorithm>

#include "app/win32/wide_text.h"

namespace pellucid::win32 {

void MovieListView::Attach(HWND list) {
  list_ = list;
  ListView_SetExtendedListViewStyle(
      list_, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  RECT client{};
  GetClientRect(list_, &client);
  column.cx = client.right - client.left;
  // GrowExtent relies on this column 0; it starts as wide as the list's client area.
  ListView_InsertColumn(list_, 0, &column);
}

int MovieListView::Count() const {
  return ListView_GetItemCount(list_);
}

void MovieListView::DeleteItem(int index) {
  ListView_DeleteItem(list_, index);
}

int MovieListView::AddItem(std::u16string_view text) {
  std::wstring wide = Wide(text);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = Count();
  item.pszText = wide.data();
  // -1 marks an item that has no data yet, the same value GetItemData gives when there is no such
  // item.
  item.lParam = -1;
  const int index = ListView_InsertItem(list_, &item);
  if (index < 0) return -1;
  GrowExtent(text);
  return index;
}

void MovieListView::SetItemData(int index, int data) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = data;
  ListView_SetItem(list_, &item);
}

int MovieListView::GetItemData(int index) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!ListView_GetItem(list_, &item)) return -1;
  return static_cast<int>(item.lParam);
}

void MovieListView::SetCheck(int index, bool checked) {
  ListView_SetCheckState(list_, index, checked ? TRUE : FALSE);
}

bool MovieListView::GetCheck(int index) const {
  return index >= 0 && index < Count() && ListView_GetCheckState(list_, index) != 0;
}

int MovieListView::GetCurSel() const {
  return ListView_GetNextItem(list_, -1, LVNI_SELECTED);
}

void MovieListView::SetCurSel(int index) {
  // Index -1 addresses every item, so the old selection is cleared first; a negative index then
  // leaves nothing selected.
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (index < 0) return;
  ListView_SetItemState(list_, index, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list_, index, FALSE);
}

std::u16string MovieListView::GetText(int index) const {
  // Labels are file names: a path's length is plenty.
  wchar_t text[1024] = {};
  ListView_GetItemText(list_, index, 0, text, 1024);
  return FromWide(text);
}

void MovieListView::SetText(int index, std::u16string_view text) {
  std::wstring wide = Wide(text);
  ListView_SetItemText(list_, index, 0, wide.data());
  GrowExtent(text);
}

void MovieListView::FillInfoTip(NMLVGETINFOTIPW& request) const {
  if (request.pszText == nullptr || request.cchTextMax <= 0) return;
  const std::wstring text = Wide(GetText(request.iItem));
  // One place is kept for the terminator: with cchTextMax at 260, at most 259 characters are
  // copied.
  const size_t room = static_cast<size_t>(request.cchTextMax) - 1;
  const size_t length = std::min(text.size(), room);
  text.copy(request.pszText, length);
  request.pszText[length] = L'\0';
}

bool MovieListView::IsSelectionChange(const NMLISTVIEW& change) {
  // Check box and focus changes also arrive as LVIF_STATE; the exclusive or keeps LVIS_SELECTED
  // only when that bit differs between the old and the new state.
  return (change.uChanged & LVIF_STATE) != 0 &&
         ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) != 0;
}

void MovieListView::GrowExtent(std::u16string_view text) {
  const HDC dc = GetDC(list_);
  if (dc == nullptr) return;
  // A fresh device context does not have the list's font, so it is selected for measuring and the
  // previous object is put back before the release.
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0)));
  const std::wstring wide = Wide(text);
  SIZE size{};
  TEXTMETRICW metrics{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(list_, dc);
  // The check box stands before the text.
  const int check_box = GetSystemMetrics(SM_CXSMICON) + 2 * GetSystemMetrics(SM_CXEDGE);
  const int width = size.cx + metrics.tmAveCharWidth + check_box;
  if (width <= max_extent_) return;
  max_extent_ = width;
  RECT client{};
  GetClientRect(list_, &client);
  // Never narrower than the client area: a width of 180 in a 300-pixel list leaves the column at
  // 300.
  ListView_SetColumnWidth(list_, 0, std::max<int>(width, client.right - client.left));
}

}  // namespace pellucid::win32
