/*
 * Shows the shell's open dialog in two guises, one picking a file and one a folder. Each entry
 * point creates the COM object, adds its options to the defaults, sets the starting folder and
 * then runs the dialog modally. Setup must come before Show, which returns only once the user has
 * finished. A failed creation, a cancel and a choice without a path all give nullopt, so callers
 * cannot tell them apart. COM must already be initialised on the calling thread, or creation
 * fails.
 */
#include "app/win32/shell_dialogs.h"

#include <shobjidl.h>

#include "app/win32/wide_text.h"
#include "app/workflow/quillet_view.h"
#include "lang/builtin_texts.h"
#include "lang/lang_catalog.h"

namespace pellucid::win32 {
namespace {

// Releases a COM interface when it goes.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  // Hands the bare slot to a COM call that stores an owned reference in it. Use it only while the
  // pointer is null: a reference already held would be overwritten and never released.
  T** Out() { return &pointer_; }
  T* operator->() const { return pointer_; }
  T* get() const { return pointer_; }

 private:
  T* pointer_ = nullptr;
};

// When no folder is found or the shell item cannot be made, the dialog keeps its own starting
// place.
void StartIn(IFileDialog& dialog, const std::filesystem::path& start_folder) {
  const std::filesystem::path folder = NearestExistingFolder(start_folder);
  if (folder.empty()) return;
  ComPtr<IShellItem> item;
  if (SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem,
                                            reinterpret_cast<void**>(item.Out())))) {
    dialog.SetFolder(item.get());
  }
}

// Runs `dialog` and gives the file-system path of what was chosen.
std::optional<std::filesystem::path> RunForPath(IFileDialog& dialog, HWND owner) {
  if (FAILED(dialog.Show(owner))) return std::nullopt;  // cancelled, or no dialog
  ComPtr<IShellItem> item;
  if (FAILED(dialog.GetResult(item.Out()))) return std::nullopt;
  wchar_t* path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) {
    return std::nullopt;  // a virtual folder, with no path
  }
  // The shell allocated this string, so it is copied before being freed with CoTaskMemFree.
  std::filesystem::path chosen(path);
  CoTaskMemFree(path);
  return chosen;
}

bool MakeDialog(ComPtr<IFileDialog>& dialog) {
  return SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IFileDialog, reinterpret_cast<void**>(dialog.Out())));
}

}  // namespace

std::optional<std::filesystem::path> AskForProjector(HWND owner,
                                                     const std::filesystem::path& start_folder) {
  ComPtr<IFileDialog> dialog;
  if (!MakeDialog(dialog)) return std::nullopt;
  // Projectors by their names; "*." is a name without an extension.
  const std::wstring projectors = Wide(LoadTranslatedString(kIdsProjectorFilter));
  const std::wstring all = Wide(LoadTranslatedString(kIdsAllFilesFilter));
  // These entries only point into the two strings above, which therefore need to be named locals
  // rather than temporaries.
  const COMDLG_FILTERSPEC filters[] = {
      {projectors.c_str(), L"*.exe;*.app;*.zip;*."},
      {all.c_str(), L"*.*"},
  };
  dialog->SetFileTypes(2, filters);
  // The index counts from one, so 1 selects the projector filter.
  dialog->SetFileTypeIndex(1);
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // FOS_NOCHANGEDIR keeps browsing from moving the process's current directory, on which relative
  // paths depend.
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST |
                     FOS_NOCHANGEDIR);
  StartIn(*dialog.get(), start_folder);
  return RunForPath(*dialog.get(), owner);
}

std::optional<std::filesystem::path> AskForFolder(HWND owner, const std::u16string& title,
                                                  const std::filesystem::path& start_folder) {
  ComPtr<IFileDialog> dialog;
  if (!MakeDialog(dialog)) return std::nullopt;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                     FOS_NOCHANGEDIR);
  dialog->SetTitle(Wide(title).c_str());
  StartIn(*dialog.get(), start_folder);
  return RunForPath(*dialog.get(), owner);
}

}  // namespace pellucid::win32
