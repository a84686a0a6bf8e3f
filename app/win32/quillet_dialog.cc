/*
 * Runs the main window as a modeless dialog and connects it to the workflow object dlg_. Messages
 * reach HandleMessage, which passes user actions on through dlg_.Dispatch; the list, control and
 * box methods wrap the Win32 calls. The flags busy_ and extract_enabled_ and the list's selection
 * decide in UpdateEnabledStates what can be used. Long work runs on worker_ and comes back through
 * the locked queue tasks_, which kRunTasksMessage drains on the window's thread. SetSettings
 * belongs before Create, which restores the window's place, and Run then pumps messages until the
 * window is destroyed.
 */
#include "app/win32/quillet_dialog.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/win32/about_box.h"
#include "app/win32/message_boxes.h"
#include "app/win32/resource_ids.h"
#include "app/win32/shell_dialogs.h"
#include "app/win32/wide_text.h"
#include "lang/builtin_texts.h"
#include "lang/lang_catalog.h"
#include "platform/temp_files.h"
#include "platform/utf.h"

namespace pellucid::win32 {
namespace {

// Asks the window to run the tasks posted to it.
constexpr UINT kRunTasksMessage = WM_APP + 1;
// The range of the progress bar: SetProgress scales its 64-bit counts to it, because the bar's
// position is only 32 bits wide.
constexpr int kProgressSteps = 1000;
// Where the window's place on the screen is remembered: its top-left corner,
// "x y" (the window has one size). The value the Linux program keeps its
// geometry in, so the uninstaller knows it.
constexpr std::u16string_view kWindowSection = u"Window";
constexpr std::u16string_view kPlaceValue = u"Geometry";

// With no default case, compilers can flag an enumerator that was left out; a value without a case
// gives 0.
int ControlId(Control control) {
  switch (control) {
    case Control::kImportButton:
      return IDC_IMPORT;
    case Control::kExtractButton:
      return IDC_EXTRACT;
    case Control::kVersionValue:
      return IDC_VERSION_VALUE;
    case Control::kSizeValue:
      return IDC_SIZE_VALUE;
    case Control::kCompressionValue:
      return IDC_COMPRESSION_VALUE;
    case Control::kFrameSizeValue:
      return IDC_FRAME_SIZE_VALUE;
    case Control::kFrameRateValue:
      return IDC_FRAME_RATE_VALUE;
    case Control::kFrameCountValue:
      return IDC_FRAME_COUNT_VALUE;
    case Control::kLayoutValue:
      return IDC_LAYOUT_VALUE;
    case Control::kOutputFolder:
      return IDC_OUTPUT_FOLDER;
    case Control::kExactCopies:
      return IDC_EXACT_COPIES;
  }
  return 0;
}

// Without LR_SHARED the icon belongs to the caller, so whoever keeps the result must release it
// with DestroyIcon.
HICON LoadIconSized(int id, int size) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                       size, size, LR_DEFAULTCOLOR));
}

// The files dropped on the window, in the order given.
std::vector<std::filesystem::path> DroppedPaths(HDROP drop) {
  std::vector<std::filesystem::path> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // A null buffer asks for the length without the terminator: C:\a.exe gives 8, so 9 characters
    // are allocated and the resize below drops the last one.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(static_cast<size_t>(length) + 1, L'\0');
    DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(length);
    paths.emplace_back(path);
  }
  // Frees the memory the shell allocated for the drop; the handle must not be used after this.
  DragFinish(drop);
  return paths;
}

}  // namespace

QuilletDialog::QuilletDialog(MoviePlayer& player) : player_(player) {}

QuilletDialog::~QuilletDialog() {
  // A scan still running was cancelled by the close; it ends before the
  // workflow and its movies go.
  if (worker_.joinable()) worker_.join();
  // After an ordinary close window_ is already null, cleared at WM_NCDESTROY. A window still there
  // sends its last messages to this object during the call, so it has to go while the members are
  // alive, and before the icons it shows are destroyed.
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  for (HICON icon : {icon_large_, icon_small_, folder_icon_}) {
    if (icon != nullptr) DestroyIcon(icon);
  }
}

// Keeps one copy for the window's place and moves the other into dlg_.
void QuilletDialog::SetSettings(SettingsStore settings) {
  settings_ = settings;
  dlg_.SetSettings(std::move(settings));
}

// CreateDialogParamW sends WM_INITDIALOG before it returns, so DialogProc has set window_ and
// OnInitDialog has run by the time the result is stored. The remembered place is applied before
// ShowWindow.
bool QuilletDialog::Create() {
  window_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_QUILLET_DIALOG),
                               nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
  if (window_ == nullptr) return false;
  RestorePlace();
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  return true;
}

// ended_ is tested before each wait, so the loop does not block on a queue whose window is gone.
// GetMessageW gives 0 for WM_QUIT and -1 on an error, and both end the loop as well.
void QuilletDialog::Run() {
  running_ = true;
  MSG message;
  while (!ended_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The dialog's keys (Tab, Esc, Enter) for the window and its boxes.
    if (window_ != nullptr && IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

HWND QuilletDialog::control(Control control) const {
  return GetDlgItem(window_, ControlId(control));
}

// --- messages

INT_PTR CALLBACK QuilletDialog::DialogProc(HWND window, UINT message, WPARAM wparam,
                                          LPARAM lparam) {
  // WM_INITDIALOG brings the object's pointer from CreateDialogParamW, and DWLP_USER keeps it for
  // the messages that follow. Messages sent earlier, such as WM_SETFONT, find zero there and get
  // the default handling.
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<QuilletDialog*>(lparam);
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    self->window_ = window;
    // The handle PostToWindow sends to, also when it is called on the worker thread.
    self->post_target_ = window;
  }
  auto* self = reinterpret_cast<QuilletDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  return self->HandleMessage(message, wparam, lparam);
}

// Follows the rules of a dialog procedure: TRUE means handled, and FALSE lets the dialog manager
// go on. A result meant for the sender goes into DWLP_MSGRESULT; WM_CTLCOLORSTATIC is the
// exception and returns its brush directly.
INT_PTR QuilletDialog::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return FALSE;  // the focus is set: the list
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_NOTIFY:
      SetWindowLongPtrW(window_, DWLP_MSGRESULT,
                        OnNotify(*reinterpret_cast<const NMHDR*>(lparam)));
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of this wparam itself, so they are masked off; ID_ABOUT_BOX
      // must therefore have them clear or it would never match.
      if ((wparam & 0xFFF0) == ID_ABOUT_BOX) {
        dlg_.Dispatch([this] { dlg_.OnAbout(); });
        return TRUE;
      }
      return FALSE;
    case WM_HELP:  // F1: the About box, as on Linux (a window manager
                   // other than Windows' own may show its own system menu)
      dlg_.Dispatch([this] { dlg_.OnAbout(); });
      return TRUE;
    case WM_DROPFILES: {
      const std::vector<std::filesystem::path> paths =
          DroppedPaths(reinterpret_cast<HDROP>(wparam));
      // The paths are read before this test, so the drop handle is released even when a busy
      // window ignores the files.
      if (!busy_ && !paths.empty()) dlg_.Dispatch([&] { dlg_.OnDropFiles(paths); });
      return TRUE;
    }
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_CTLCOLORSTATIC:
      // The hint sits in the white area.
      if (reinterpret_cast<HWND>(lparam) == GetDlgItem(window_, IDC_PREVIEW_HINT)) {
        // The text's background has to match the brush returned below, or the letters would stand
        // on patches of another colour.
        SetBkColor(reinterpret_cast<HDC>(wparam), RGB(255, 255, 255));
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
      }
      return FALSE;
    case WM_SETCURSOR:
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        // TRUE as the message's result stops further cursor handling, which would otherwise put
        // the usual arrow back.
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_DPICHANGED:
      // The dialog manager scales the controls; the folder picture is
      // loaded again at the new size. The default handling goes on.
      LoadFolderIcon(HIWORD(wparam));
      return FALSE;
    case WM_CLOSE:
      Close();
      return TRUE;
    case WM_QUERYENDSESSION:
      // Only agrees to the end of the session. Another program may still refuse it, so nothing is
      // deleted until WM_ENDSESSION arrives with a nonzero wparam.
      SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_ENDSESSION:
      if (wparam) OnEndSession();
      return TRUE;
    case kRunTasksMessage:
      RunPostedTasks();
      return TRUE;
    case WM_DESTROY:
      // The window still exists at this point, so its placement can be read; at WM_NCDESTROY
      // window_ is cleared and SavePlace would do nothing.
      SavePlace();
      return FALSE;
    case WM_NCDESTROY:
      // This is the window's last message. Clearing both handles stops further posts to it and
      // tells RunPostedTasks to stop.
      post_target_ = nullptr;
      window_ = nullptr;
      ended_ = true;
      // Before Run has started no loop is waiting for WM_QUIT, and one posted then would end the
      // next message loop of this thread.
      if (running_) PostQuitMessage(0);
      return FALSE;
    default:
      return FALSE;
  }
}

// The list, the icons and the focus are set up before dlg_.OnInitDialog, so the workflow starts on
// a window that is ready to be filled.
void QuilletDialog::OnInitDialog() {
  list_.Attach(GetDlgItem(window_, IDC_MOVIE_LIST));
  DragAcceptFiles(window_, TRUE);
  // WM_SETICON does not hand the icons over to the window, so they are kept in members for the
  // destructor to release.
  icon_large_ = LoadIconSized(IDR_MAINFRAME, GetSystemMetrics(SM_CXICON));
  icon_small_ = LoadIconSized(IDR_MAINFRAME, GetSystemMetrics(SM_CXSMICON));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_large_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_small_));
  LoadFolderIcon(GetDpiForWindow(window_));
  SetFocus(list_.window());
  dlg_.Dispatch([this] { dlg_.OnInitDialog(); });
}

// Loads the browse button's picture for the given DPI: 144 gives 24 * 144 / 96 = 36 pixels, and 0
// counts as 96. When loading fails the button keeps the picture it has.
void QuilletDialog::LoadFolderIcon(UINT dpi) {
  // 24 pixels at 96 DPI, as the picture was drawn.
  const HICON icon = LoadIconSized(IDI_FOLDER, MulDiv(24, dpi > 0 ? dpi : 96, 96));
  if (icon == nullptr) return;
  SendDlgItemMessageW(window_, IDC_BROWSE, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  // The old icon goes only after the button has been given the new one, so the button does not
  // refer to a destroyed icon.
  if (folder_icon_ != nullptr) DestroyIcon(folder_icon_);
  folder_icon_ = icon;
}

void QuilletDialog::OnCommand(int id, int code) {
  // SetLanguageChoices numbers the menu items from ID_LANGUAGE_FIRST in the order of the names, so
  // the distance from it is the language's index: ID_LANGUAGE_FIRST + 2 is index 2.
  if (id >= ID_LANGUAGE_FIRST && id <= ID_LANGUAGE_LAST) {
    const int index = id - ID_LANGUAGE_FIRST;
    dlg_.Dispatch([this, index] { dlg_.OnLanguageChosen(index); });
    return;
  }
  switch (id) {
    case IDOK:  // Enter: nothing
      return;
    case IDCANCEL:  // Esc
      Close();
      return;
    case IDC_IMPORT:
      dlg_.Dispatch([this] { dlg_.OnImport(); });
      return;
    case IDC_EXTRACT:
      dlg_.Dispatch([this] { dlg_.OnExtract(); });
      return;
    case IDC_BROWSE:
      dlg_.Dispatch([this] { dlg_.OnBrowse(); });
      return;
    case IDC_PLAY:
      PlayFromButton();
      return;
    case IDC_EXACT_COPIES:
      if (code == BN_CLICKED) dlg_.Dispatch([this] { dlg_.OnExactCopiesToggled(); });
      return;
    default:
      return;
  }
}

LRESULT QuilletDialog::OnNotify(const NMHDR& header) {
  if (header.idFrom != IDC_MOVIE_LIST) return 0;
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      // NMHDR is the first member of the larger notification structures, so once the code is known
      // the same address can be read as the full type.
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if (!MovieListView::IsSelectionChange(change)) return 0;
      // Needed for the program's own changes too, since Play depends on the selection. The
      // workflow hears only of the user's: moving from item 1 to item 3 reports 1 leaving and 3
      // arriving, and OnMovieSelChange runs once, for 3.
      UpdateEnabledStates();
      // Only the new selection counts, not the old one leaving.
      if (!changing_list_ && (change.uNewState & LVIS_SELECTED) != 0) {
        dlg_.Dispatch([this] { dlg_.OnMovieSelChange(); });
      }
      return 0;
    }
    case LVN_GETINFOTIPW:
      // The tip's text is written into the buffer that this structure points to, hence the cast
      // away from const.
      list_.FillInfoTip(*reinterpret_cast<NMLVGETINFOTIPW*>(const_cast<NMHDR*>(&header)));
      return 0;
    case NM_DBLCLK:
      if (list_.GetCurSel() >= 0) dlg_.Dispatch([this] { dlg_.OnPlay(); });
      return 0;
    default:
      return 0;
  }
}

void QuilletDialog::OnPaint() {
  PAINTSTRUCT paint;
  // BeginPaint marks the area as painted; without the pair of calls Windows would keep sending
  // WM_PAINT.
  const HDC dc = BeginPaint(window_, &paint);
  // Where the movie would play: white, as when no movie plays.
  RECT area{};
  const HWND frame = GetDlgItem(window_, IDC_PREVIEW_AREA);
  GetWindowRect(frame, &area);
  // GetWindowRect answers in screen coordinates, while dc draws in the window's own; the 2
  // converts both corners of the rectangle.
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&area), 2);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Drawn after the fill because the border lies inside the same rectangle and would be covered by
  // it.
  FrameRect(dc, &area, GetSysColorBrush(COLOR_BTNSHADOW));
  EndPaint(window_, &paint);
}

// --- closing

void QuilletDialog::Close() {
  // There are three outcomes: the window is destroyed when OnClose agrees, hidden when it refuses
  // because work is still running, and left as it is on any other refusal. A hidden window keeps
  // its message loop, so the posted end of the work can still arrive.
  bool may_end = false;
  // may_end is captured by reference and read on the next line, so this depends on Dispatch
  // running the call before it returns.
  dlg_.Dispatch([&] { may_end = dlg_.OnClose(); });
  if (may_end) {
    DestroyWindow(window_);
  } else if (dlg_.busy()) {
    // The scan is stopping: the window goes at once, its temporary files
    // once the scan is back (EndWindow).
    SavePlace();
    ShowWindow(window_, SW_HIDE);
  }
}

void QuilletDialog::OnEndSession() {
  // The session ends and the process with it, maybe before any other
  // message: the temporary files go now. The workflow deletes its movies';
  // an import still running has files of its own, which go with every
  // other registered one (and no new one is made after).
  bool ended = false;
  dlg_.Dispatch([&] { ended = dlg_.OnClose(); });
  if (!ended) RemoveAllTempFilesForExit();
}

// Completes a close that had only hidden the window: the destruction leads to WM_NCDESTROY, which
// ends Run. With the window already gone it does nothing.
void QuilletDialog::EndWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

// --- the list

int QuilletDialog::ListCount() const {
  return list_.Count();
}

// changing_list_ marks the program's own edits, so that OnNotify does not report them as the
// user's choice. The states are refreshed afterwards because the deleted item may have been the
// selected one. The flag is cleared rather than restored, so such sections must not be nested.
void QuilletDialog::ListDeleteItem(int index) {
  changing_list_ = true;
  list_.DeleteItem(index);
  changing_list_ = false;
  UpdateEnabledStates();
}

int QuilletDialog::ListAddItem(std::u16string_view text) {
  changing_list_ = true;
  const int index = list_.AddItem(text);
  changing_list_ = false;
  return index;
}

void QuilletDialog::ListSetItemData(int index, int record) {
  list_.SetItemData(index, record);
}

int QuilletDialog::ListGetItemData(int index) const {
  return list_.GetItemData(index);
}

void QuilletDialog::ListSetCheck(int index, bool checked) {
  changing_list_ = true;
  list_.SetCheck(index, checked);
  changing_list_ = false;
}

bool QuilletDialog::ListGetCheck(int index) const {
  return list_.GetCheck(index);
}

int QuilletDialog::ListGetCurSel() const {
  return list_.GetCurSel();
}

// A selection made here does not trigger OnMovieSelChange; a caller that wants its effects has to
// bring them about itself.
void QuilletDialog::ListSetCurSel(int index) {
  changing_list_ = true;
  list_.SetCurSel(index);
  changing_list_ = false;
  UpdateEnabledStates();
}

std::u16string QuilletDialog::ListGetText(int index) const {
  return list_.GetText(index);
}

void QuilletDialog::ListSetText(int index, std::u16string_view text) {
  list_.SetText(index, text);
}

// --- controls

void QuilletDialog::SetControlText(Control control, std::u16string_view text) {
  const HWND window = this->control(control);
  texts_.Forget(window);
  SetWindowTextTo(window, text);
}

std::u16string QuilletDialog::GetControlText(Control control) const {
  return WindowText(this->control(control));
}

// The extract button also depends on busy_, so the wish is stored and combined there: enabled
// during a scan, the button becomes usable only when the scan ends.
void QuilletDialog::EnableControl(Control control, bool enabled) {
  if (control == Control::kExtractButton) {
    extract_enabled_ = enabled;
    UpdateEnabledStates();
  } else {
    EnableWindow(this->control(control), enabled);
  }
}

void QuilletDialog::SetControlCheck(Control control, bool checked) {
  CheckDlgButton(window_, ControlId(control), checked ? BST_CHECKED : BST_UNCHECKED);
}

bool QuilletDialog::GetControlCheck(Control control) const {
  return IsDlgButtonChecked(window_, ControlId(control)) == BST_CHECKED;
}

// Brings the controls in line with busy_, extract_enabled_ and the selection; call it after
// changing one of them.
void QuilletDialog::UpdateEnabledStates() {
  if (window_ == nullptr) return;
  // Disabling the control with the focus would leave the keyboard nowhere.
  const HWND focus = GetFocus();
  EnableWindow(GetDlgItem(window_, IDC_EXTRACT), extract_enabled_ && !busy_);
  EnableWindow(GetDlgItem(window_, IDC_IMPORT), !busy_);
  EnableWindow(GetDlgItem(window_, IDC_BROWSE), !busy_);
  EnableWindow(list_.window(), !busy_);
  EnableWindow(GetDlgItem(window_, IDC_PLAY), !busy_ && list_.GetCurSel() >= 0);
  if (const HMENU menu = GetMenu(window_)) {
    // Position 0 is the language menu, which is therefore closed to the user while work is
    // running.
    EnableMenuItem(menu, 0, MF_BYPOSITION | (busy_ ? MF_GRAYED : MF_ENABLED));
    DrawMenuBar(window_);
  }
  // The focus was read before the controls were disabled and is checked after. Clicking Extract,
  // for example, can start work that disables that very button; the focus then goes to the output
  // folder, which is not disabled here. WM_NEXTDLGCTL also keeps the dialog's default button
  // right, which SetFocus alone would not.
  if (focus != nullptr && !IsWindowEnabled(focus)) {
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(window_, IDC_OUTPUT_FOLDER)), TRUE);
  }
}

// --- modal boxes

MessageAnswer QuilletDialog::ShowMessage(std::u16string_view text, MessageButtons buttons,
                                         MessageIcon icon) {
  return GetMessageBoxes().Show(text, buttons, icon);
}

std::optional<std::filesystem::path> QuilletDialog::AskOpenFile(
    const std::filesystem::path& start_folder) {
  return AskForProjector(window_, start_folder);
}

std::optional<std::filesystem::path> QuilletDialog::ChooseFolder(
    const std::filesystem::path& start_folder) {
  return AskForFolder(window_, LoadTranslatedString(kIdsFolderChooserTitle), start_folder);
}

void QuilletDialog::ShowAbout() {
  RunAboutBox(window_);
}

void QuilletDialog::AddAboutCommand(std::u16string_view text) {
  // FALSE gives this window's own copy of the system menu, so the added command does not appear in
  // other windows.
  const HMENU menu = GetSystemMenu(window_, FALSE);
  if (menu == nullptr) return;
  const std::wstring wide = Wide(text);
  if (about_added_) {  // a language chosen since: the same command, new words
    ModifyMenuW(menu, ID_ABOUT_BOX, MF_BYCOMMAND | MF_STRING, ID_ABOUT_BOX, wide.c_str());
    return;
  }
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, ID_ABOUT_BOX, wide.c_str());
  about_added_ = true;
}

void QuilletDialog::TranslateWindowTexts() {
  texts_.Translate(window_);
  // Set after Translate, so that this string is the one that stays in the hint.
  SetDlgItemTextW(window_, IDC_PREVIEW_HINT, Wide(LoadTranslatedString(kIdsPlayHint)).c_str());
  texts_.Forget(GetDlgItem(window_, IDC_PREVIEW_HINT));
}

void QuilletDialog::SetLanguageChoices(const std::vector<std::u16string>& names, int current) {
  const HMENU bar = GetMenu(window_);
  const HMENU languages = bar != nullptr ? GetSubMenu(bar, 0) : nullptr;
  if (languages == nullptr) return;
  while (GetMenuItemCount(languages) > 0) DeleteMenu(languages, 0, MF_BYPOSITION);
  // Names beyond the id range are left out, because OnCommand would not recognise their ids as
  // languages.
  const size_t offered = std::min<size_t>(names.size(), ID_LANGUAGE_LAST - ID_LANGUAGE_FIRST + 1);
  for (size_t i = 0; i < offered; ++i) {
    AppendMenuW(languages, MF_STRING, ID_LANGUAGE_FIRST + i, Wide(names[i]).c_str());
  }
  // A current index outside the offered names, such as -1, leaves no language marked.
  if (current >= 0 && static_cast<size_t>(current) < offered) {
    CheckMenuRadioItem(languages, ID_LANGUAGE_FIRST, ID_LANGUAGE_FIRST + offered - 1,
                       ID_LANGUAGE_FIRST + current, MF_BYCOMMAND);
  }
  const std::wstring title = Wide(LoadTranslatedString(kIdsLanguage));
  ModifyMenuW(bar, 0, MF_BYPOSITION | MF_POPUP | MF_STRING,
              reinterpret_cast<UINT_PTR>(languages), title.c_str());
  DrawMenuBar(window_);
}

void QuilletDialog::UseLanguage(std::u16string_view locale, std::u16string_view application_name) {
  // The system's own words (the message boxes' buttons) follow, where the
  // system has that language.
  std::wstring name = Wide(locale);
  // Windows locale names use a hyphen: pt_BR becomes pt-BR. For a name it does not know the lookup
  // gives 0, and the thread's language stays as it was.
  std::replace(name.begin(), name.end(), L'_', L'-');
  const LCID lcid = LocaleNameToLCID(name.c_str(), 0);
  if (lcid != 0) SetThreadUILanguage(LANGIDFROMLCID(lcid));
  // The installed message boxes may be of another class; the cast then gives null and the caption
  // is left alone.
  if (auto* boxes = dynamic_cast<Win32MessageBoxes*>(&GetMessageBoxes())) {
    boxes->SetCaption(std::u16string(application_name));
  }
}

// --- playing

void QuilletDialog::PlayFromButton() {
  if (!player_.HasAssociatedProgram()) {
    dlg_.Dispatch([this] { dlg_.OnPlay(); });
    return;
  }
  // Two ways to play: the browser, or the program the user chose for movies.
  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, ID_PLAY_IN_BROWSER,
              Wide(LoadTranslatedString(kIdsPlayInBrowser)).c_str());
  AppendMenuW(menu, MF_STRING, ID_PLAY_WITH_ASSOCIATED,
              Wide(LoadTranslatedString(kIdsOpenWithAssociated)).c_str());
  SetMenuDefaultItem(menu, ID_PLAY_IN_BROWSER, FALSE);
  RECT button{};
  GetWindowRect(GetDlgItem(window_, IDC_PLAY), &button);
  // TPM_RETURNCMD hands back the chosen id instead of sending WM_COMMAND. Dismissing the menu
  // gives 0, which matches neither branch below.
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                                    button.left, button.bottom, 0, window_, nullptr);
  DestroyMenu(menu);
  if (chosen == ID_PLAY_IN_BROWSER) {
    dlg_.Dispatch([this] { dlg_.OnPlay(); });
  } else if (chosen == ID_PLAY_WITH_ASSOCIATED) {
    // The item's data is an index into dlg_.movies(). The menu ran a message loop of its own, so
    // the selection may have changed meanwhile; -1 for no item and indexes past the end are turned
    // away.
    const int record = list_.GetItemData(list_.GetCurSel());
    if (record < 0 || static_cast<size_t>(record) >= dlg_.movies().size()) return;
    if (!player_.OpenWithAssociatedProgram(dlg_.movies()[record].temp_path)) {
      ShowMessage(LoadTranslatedString(kIdsCannotPlayInBrowser), MessageButtons::kOk,
                  MessageIcon::kWarning);
    }
  }
}

void QuilletDialog::PlayMovie(const PlayChoice& choice) {
  if (!player_.PlayInBrowser(choice)) {
    ShowMessage(LoadTranslatedString(kIdsCannotPlayInBrowser), MessageButtons::kOk,
                MessageIcon::kWarning);
  }
}

// --- background work

void QuilletDialog::SetBusy(bool busy, std::u16string_view status) {
  // A call that does not change the state returns here, and its status text is not shown.
  if (busy == busy_) return;
  busy_ = busy;
  const HWND status_text = GetDlgItem(window_, IDC_BUSY_STATUS);
  const HWND progress = GetDlgItem(window_, IDC_BUSY_PROGRESS);
  SetWindowTextTo(status_text, status);
  texts_.Forget(status_text);
  // Moving until the work says how far it is.
  SetWindowLongPtrW(progress, GWL_STYLE, GetWindowLongPtrW(progress, GWL_STYLE) | PBS_MARQUEE);
  // This message works only while the bar has the PBS_MARQUEE style, which is why the style is set
  // first; a false busy stops the movement.
  SendMessageW(progress, PBM_SETMARQUEE, busy, 0);
  ShowWindow(status_text, busy ? SW_SHOW : SW_HIDE);
  ShowWindow(progress, busy ? SW_SHOW : SW_HIDE);
  // Has to enable the list before the focus can move there. That move is posted, so movies added
  // before control returns to the message loop are counted too.
  UpdateEnabledStates();
  // Movies found: the keyboard goes to them, whatever was clicked.
  if (!busy) PostToWindow([this] {
      if (list_.Count() > 0) SendMessageW(window_, WM_NEXTDLGCTL,
                                          reinterpret_cast<WPARAM>(list_.window()), TRUE);
    });
}

void QuilletDialog::SetProgress(uint64_t done, uint64_t total, std::u16string_view status) {
  // Drops a report that arrives after the work has ended.
  if (!busy_) return;
  SetDlgItemTextW(window_, IDC_BUSY_STATUS, Wide(status).c_str());
  const HWND progress = GetDlgItem(window_, IDC_BUSY_PROGRESS);
  // Only the first report of a piece of work finds the style still set; it turns the moving bar
  // into a measured one, and later reports just set the position.
  if ((GetWindowLongPtrW(progress, GWL_STYLE) & PBS_MARQUEE) != 0) {
    SendMessageW(progress, PBM_SETMARQUEE, FALSE, 0);
    SetWindowLongPtrW(progress, GWL_STYLE, GetWindowLongPtrW(progress, GWL_STYLE) & ~PBS_MARQUEE);
    SendMessageW(progress, PBM_SETRANGE32, 0, kProgressSteps);
  }
  // For example, 1 of 4 gives 250, 5 of 4 is capped at 1000, and a total of 0 gives 0 instead of a
  // division by zero. The product fits in 64 bits up to about 1.8e16.
  const uint64_t step = total == 0 ? 0 : std::min(done, total) * kProgressSteps / total;
  SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(step), 0);
}

// Queues the task before posting the message, so the window finds it when it wakes. The message
// carries no data of its own. Once the window is gone the task stays in the queue and nothing is
// posted.
void QuilletDialog::PostToWindow(std::function<void()> task) {
  {
    std::lock_guard lock(tasks_mutex_);
    tasks_.push_back(std::move(task));
  }
  if (const HWND target = post_target_) PostMessageW(target, kRunTasksMessage, 0, 0);
}

// One message drains the whole queue, so those posted for the same tasks may find it empty. Each
// task is taken out under the lock but run without it; otherwise a task that calls PostToWindow
// would lock the same mutex twice.
void QuilletDialog::RunPostedTasks() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(tasks_mutex_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    if (window_ == nullptr) return;  // a task ended the window
  }
}

void QuilletDialog::RunInBackground(std::function<void()> work, std::function<void()> done) {
  // One piece of work at a time: the last one has posted its end already.
  if (worker_.joinable()) worker_.join();
  // Assigning to a std::thread that is still joinable calls std::terminate, so the join above must
  // stay. The lambda is mutable because it moves done out of its capture. Call this on the
  // window's thread, as the worker cannot join itself.
  worker_ = std::thread([this, work = std::move(work), done = std::move(done)]() mutable {
    work();
    PostToWindow([this, done = std::move(done)] {
      // Runs on the window's thread, when the worker has at most the end of PostToWindow left, so
      // the wait is short. Joining before done lets done start the next piece of work.
      if (worker_.joinable()) worker_.join();
      dlg_.Dispatch(done);
    });
  });
}

FileSystem& QuilletDialog::Files() {
  return RealFileSystem();
}

// --- the window's place

void QuilletDialog::RestorePlace() {
  if (!settings_) return;
  const std::u16string place = settings_->GetString(kWindowSection, kPlaceValue, u"");
  int x = 0;
  int y = 0;
  // An empty or unreadable value does not yield two numbers, and the window stays where Windows
  // put it.
  if (std::sscanf(Utf16ToUtf8(place).c_str(), "%d %d", &x, &y) != 2) return;
  // Only where a monitor still is.
  const POINT corner{x, y};
  // With a single screen 1920 pixels wide, a corner saved at x = 2500 on a second monitor gives
  // null here and is ignored.
  if (MonitorFromPoint(corner, MONITOR_DEFAULTTONULL) == nullptr) return;
  SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void QuilletDialog::SavePlace() {
  if (!settings_ || window_ == nullptr) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(window_, &placement)) return;
  // rcNormalPosition is the place of the restored window even while it is minimized. A corner at
  // 120, 80 is stored as "120 80", the form RestorePlace reads.
  const std::string place = std::to_string(placement.rcNormalPosition.left) + " " +
                            std::to_string(placement.rcNormalPosition.top);
  settings_->SetString(kWindowSection, kPlaceValue, Utf8ToUtf16(place));
}

}  // namespace pellucid::win32
