// What the main window's workflow (CQuilletDlg) needs of a window system: the
// movie list, control texts and states, modal boxes and choosers, the preview
// player, background work and the file system. The Qt window implements it;
// tests implement it with a recording fake. No toolkit header belongs here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/workflow/play_choice.h"
#include "platform/file_copy.h"
#include "platform/message_box.h"

namespace pellucid {

// The controls the workflow addresses by name.
enum class Control {
  kImportButton,
  kExtractButton,
  kVersionValue,
  kSizeValue,
  kCompressionValue,
  kFrameSizeValue,
  kFrameRateValue,
  kFrameCountValue,
  kLayoutValue,  // how the movie was found: its signature, the projector's layout
  kOutputFolder,
  kExactCopies,  // check box: movies are written as the bytes stored in the input
};

// File operations of the workflow, apart so tests can make them fail.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool FileExists(const std::filesystem::path& path) = 0;
  virtual bool IsDirectory(const std::filesystem::path& path) = 0;
  // A regular file, or a link to one (not a folder, FIFO or device).
  virtual bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
  }
  // Never overwrites; raises FileError when the copy fails.
  virtual CopyOutcome CopyFileNoOverwrite(const std::filesystem::path& source,
                                          const std::filesystem::path& target) = 0;
  // Creates `folder` and every missing folder above it. No error (false)
  // when the folder is there; otherwise the system's error for the step
  // that failed.
  virtual std::error_code CreateFolder(const std::filesystem::path& folder) = 0;
};

// The real file system.
FileSystem& RealFileSystem();

// `path`, or the nearest folder above it that exists: where a file or
// folder chooser opens for it. Empty when there is none.
std::filesystem::path NearestExistingFolder(std::filesystem::path path);

class QuilletView {
 public:
  virtual ~QuilletView() = default;

  // The movie check list. Items are appended (no sorting); each carries the
  // number of its movie record, or -1.
  virtual int ListCount() const = 0;
  virtual void ListDeleteItem(int index) = 0;
  // The new item's index, or -1 when the list could not add it.
  virtual int ListAddItem(std::u16string_view text) = 0;
  virtual void ListSetItemData(int index, int record) = 0;
  virtual int ListGetItemData(int index) const = 0;
  virtual void ListSetCheck(int index, bool checked) = 0;
  virtual bool ListGetCheck(int index) const = 0;
  // Negative when nothing is selected. Setting it does not notify the
  // workflow of a selection change.
  virtual int ListGetCurSel() const = 0;
  virtual void ListSetCurSel(int index) = 0;
  virtual std::u16string ListGetText(int index) const = 0;
  virtual void ListSetText(int index, std::u16string_view text) = 0;

  virtual void SetControlText(Control control, std::u16string_view text) = 0;
  virtual std::u16string GetControlText(Control control) const = 0;
  virtual void EnableControl(Control control, bool enabled) = 0;
  // The state of a check box control. Setting it does not notify the workflow.
  virtual void SetControlCheck(Control control, bool checked) = 0;
  virtual bool GetControlCheck(Control control) const = 0;

  // A modal box captioned with the application name.
  virtual MessageAnswer ShowMessage(std::u16string_view text, MessageButtons buttons,
                                    MessageIcon icon) = 0;
  // The open-file dialog, opened in `start_folder` (empty: the toolkit's
  // choice): the full path of one existing file, or nothing.
  virtual std::optional<std::filesystem::path> AskOpenFile(
      const std::filesystem::path& start_folder) = 0;
  // The folder chooser (CFolderDialog), opened at `start_folder`: the chosen
  // path, or nothing.
  virtual std::optional<std::filesystem::path> ChooseFolder(
      const std::filesystem::path& start_folder) = 0;
  virtual void ShowAbout() = 0;
  // Offers the About command under `text` where users look for it.
  virtual void AddAboutCommand(std::u16string_view text) = 0;
  // Translates the window's caption and every control's text. Run again,
  // it starts from the texts the window was built with, not from the
  // translations of the last run.
  virtual void TranslateWindowTexts() = 0;
  // Offers the languages by `names`, `current` being the one in force.
  virtual void SetLanguageChoices(const std::vector<std::u16string>& names, int current) = 0;
  // The toolkit's own texts (standard buttons, file dialogs) and the
  // message boxes' caption follow the language of `locale` ("zh_CN", "en").
  virtual void UseLanguage(std::u16string_view locale, std::u16string_view application_name) = 0;

  // The preview player in the preview area.
  virtual bool PreviewHasWindow() const = 0;
  virtual void PreviewDestroy() = 0;
  virtual void PreviewCreate() = 0;
  virtual void PreviewPutMovie(const std::filesystem::path& movie) = 0;
  virtual void PreviewPutBackgroundColor(uint32_t rgb) = 0;
  virtual void PreviewSetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // What the preview shows for a movie its player cannot play.
  virtual void PreviewSetFailureText(std::u16string_view text) = 0;
  // Opens the chosen movie in a play window of its own, titled with its
  // label, at its frame size; the movie may load files of the choice's
  // folder by relative name.
  virtual void PlayMovie(const PlayChoice& choice) = 0;

  // While busy the window shows `status` with a progress indicator and a
  // busy cursor, and offers no action that starts other work.
  virtual void SetBusy(bool busy, std::u16string_view status) = 0;
  // While busy: how far the work is, `done` of `total`, and what it does.
  virtual void SetProgress(uint64_t done, uint64_t total, std::u16string_view status) = 0;
  // Runs `task` on the user-interface thread, later, and only while the
  // view exists. Callable from any thread.
  virtual void PostToWindow(std::function<void()> task) = 0;
  // Runs `work` off the user-interface thread, then `done` on it. `done`
  // runs only while the view exists.
  virtual void RunInBackground(std::function<void()> work, std::function<void()> done) = 0;
  // Ends the window (after the workflow has cleaned up).
  virtual void EndWindow() = 0;

  virtual FileSystem& Files() = 0;
};

}  // namespace pellucid
