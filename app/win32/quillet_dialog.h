// The main window on Windows: the dialog of template 102 that CQuilletDlg
// drives. The movie list is a list-view with check boxes; the facts are the
// template's labels; Play opens the movie in the user's browser (there is
// no player inside the window). Modeless, so that Run() owns the message
// loop and tests can drive the window from theirs.
//
// Enter does nothing; Esc, the close box and Alt+F4 all close through
// CQuilletDlg::OnClose, which deletes the temporary movie files; so does
// the end of the user's session.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "app/win32/movie_list_view.h"
#include "app/win32/movie_player.h"
#include "app/win32/window_texts.h"
#include "app/workflow/quillet_dlg.h"
#include "app/workflow/quillet_view.h"

namespace pellucid::win32 {

class QuilletDialog final : public QuilletView {
 public:
  explicit QuilletDialog(MoviePlayer& player);
  ~QuilletDialog() override;
  QuilletDialog(const QuilletDialog&) = delete;
  QuilletDialog& operator=(const QuilletDialog&) = delete;

  void SetInitialFile(const std::filesystem::path& path) { dlg_.SetInitialFile(path); }
  // Where the window's choices and place are remembered.
  void SetSettings(SettingsStore settings);
  // Makes and shows the window (and runs the workflow's initialisation);
  // false when the window could not be made.
  bool Create();
  // Runs the message loop until the window has ended.
  void Run();

  HWND window() const { return window_; }
  bool ended() const { return ended_; }
  CQuilletDlg& workflow() { return dlg_; }
  HWND control(Control control) const;

  // QuilletView.
  int ListCount() const override;
  void ListDeleteItem(int index) override;
  int ListAddItem(std::u16string_view text) override;
  void ListSetItemData(int index, int record) override;
  int ListGetItemData(int index) const override;
  void ListSetCheck(int index, bool checked) override;
  bool ListGetCheck(int index) const override;
  int ListGetCurSel() const override;
  void ListSetCurSel(int index) override;
  std::u16string ListGetText(int index) const override;
  void ListSetText(int index, std::u16string_view text) override;
  void SetControlText(Control control, std::u16string_view text) override;
  std::u16string GetControlText(Control control) const override;
  void EnableControl(Control control, bool enabled) override;
  void SetControlCheck(Control control, bool checked) override;
  bool GetControlCheck(Control control) const override;
  MessageAnswer ShowMessage(std::u16string_view text, MessageButtons buttons,
                            MessageIcon icon) override;
  std::optional<std::filesystem::path> AskOpenFile(
      const std::filesystem::path& start_folder) override;
  std::optional<std::filesystem::path> ChooseFolder(
      const std::filesystem::path& start_folder) override;
  void ShowAbout() override;
  void AddAboutCommand(std::u16string_view text) override;
  void TranslateWindowTexts() override;
  void SetLanguageChoices(const std::vector<std::u16string>& names, int current) override;
  void UseLanguage(std::u16string_view locale, std::u16string_view application_name) override;
  bool PreviewHasWindow() const override { return false; }
  void PreviewDestroy() override {}
  void PreviewCreate() override {}
  void PreviewPutMovie(const std::filesystem::path&) override {}
  void PreviewPutBackgroundColor(uint32_t) override {}
  void PreviewSetZoomRect(int32_t, int32_t, int32_t, int32_t) override {}
  void PreviewSetFailureText(std::u16string_view) override {}
  void PlayMovie(const PlayChoice& choice) override;
  void SetBusy(bool busy, std::u16string_view status) override;
  void SetProgress(uint64_t done, uint64_t total, std::u16string_view status) override;
  void PostToWindow(std::function<void()> task) override;
  void RunInBackground(std::function<void()> work, std::function<void()> done) override;
  void EndWindow() override;
  FileSystem& Files() override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnInitDialog();
  void LoadFolderIcon(UINT dpi);
  void OnCommand(int id, int code);
  LRESULT OnNotify(const NMHDR& header);
  void OnPaint();
  void Close();
  void OnEndSession();
  void RunPostedTasks();
  void PlayFromButton();
  void UpdateEnabledStates();
  void RestorePlace();
  void SavePlace();

  MoviePlayer& player_;
  HWND window_ = nullptr;
  MovieListView list_;
  WindowTexts texts_;
  HICON icon_large_ = nullptr;
  HICON icon_small_ = nullptr;
  HICON folder_icon_ = nullptr;
  std::optional<SettingsStore> settings_;
  // The window tasks are posted to: read by other threads.
  std::atomic<HWND> post_target_{nullptr};
  std::mutex tasks_mutex_;
  std::deque<std::function<void()>> tasks_;
  std::thread worker_;
  bool extract_enabled_ = false;
  bool busy_ = false;
  bool changing_list_ = false;  // list changes made by the workflow notify nobody
  bool about_added_ = false;
  bool ended_ = false;
  bool running_ = false;  // Run() owns the message loop
  CQuilletDlg dlg_{*this};
};

}  // namespace pellucid::win32
