/*
 * Runs a modal dialog from a resource template. Its procedure sets the icon and translates the
 * texts once, at WM_INITDIALOG.
 */
#include "app/win32/about_box.h"

#include "app/win32/resource_ids.h"
#include "app/win32/window_texts.h"

namespace pellucid::win32 {
namespace {

INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
      SendDlgItemMessageW(box, IDC_ABOUT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      WindowTexts texts;
      texts.Translate(box);
      return TRUE;
    }
    case WM_COMMAND:
      // Esc arrives as IDCANCEL even when the template has no Cancel button, so both ids have to
      // end the box.
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(box, LOWORD(wparam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunAboutBox(HWND owner) {
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), owner, AboutProc, 0);
}

}  // namespace pellucid::win32
