#include <windows.h>
// after windows.h, which they need
#include <shellapi.h>
#include <shlwapi.h>

#include <string>

#include "platform/shell_open.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

// The shell's "open" on `item` (an address or a file's path), without the
// shell's own error dialogs: the caller tells the user. NOASYNC, because
// the caller's thread may end before the shell would have finished.
bool ShellOpen(const wchar_t* item) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = item;
  info.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteExW(&info) != FALSE;
}

}  // namespace

bool OpenInBrowser(std::string_view url) {
  if (!IsWebAddress(url)) return false;
  const std::u16string wide = Utf8ToUtf16(url);
  return ShellOpen(reinterpret_cast<const wchar_t*>(wide.c_str()));
}

bool HasAssociatedProgram(std::u16string_view extension) {
  const std::wstring name(extension.begin(), extension.end());
  // Asked for the length only: any answer but an error means a program.
  DWORD length = 0;
  const HRESULT result = ::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE,
                                             name.c_str(), L"open", nullptr, &length);
  return SUCCEEDED(result) && length > 1;
}

bool OpenWithAssociatedProgram(const std::filesystem::path& file) {
  return ShellOpen(file.c_str());
}

}  // namespace pellucid
