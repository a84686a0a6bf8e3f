// The main window: the Qt view that CQuilletDlg drives. Movie list on the
// left under the import button, the preview area in the middle, the six
// movie facts on the right, the output folder with its folder button and the
// extract button along the bottom. Built with layouts, so it follows the
// font and the screen; the list and the preview grow with the window.
//
// Enter does nothing; Esc, the close box and the window manager all close
// through CQuilletDlg::OnClose, which deletes the temporary movie files.
#pragma once

#include <QDialog>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>

#include "app/workflow/quillet_dlg.h"
#include "app/workflow/quillet_view.h"

class CExListBox;
class CShockwaveflash1;
class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QCheckBox;
class QPushButton;
class QThread;
class QToolButton;
class QWidget;
class WhitePreviewArea;

class QuilletWindow final : public QDialog, public pellucid::QuilletView {
  Q_OBJECT

 public:
  explicit QuilletWindow(QWidget* parent = nullptr);
  // With a preview made beforehand (its player may already be starting).
  explicit QuilletWindow(std::unique_ptr<CShockwaveflash1> preview, QWidget* parent = nullptr);
  ~QuilletWindow() override;

  void SetInitialFile(const std::filesystem::path& path) { dlg_.SetInitialFile(path); }
  // Where the window's choices, size and place are remembered; the window
  // takes its remembered size and place from them.
  void SetSettings(pellucid::SettingsStore settings);
  // Runs the workflow's initialisation once (also done when first shown).
  void InitDialog();
  pellucid::CQuilletDlg& workflow() { return dlg_; }
  CExListBox* list() const { return list_; }
  QWidget* control(pellucid::Control control) const;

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
  void SetControlText(pellucid::Control control, std::u16string_view text) override;
  std::u16string GetControlText(pellucid::Control control) const override;
  void EnableControl(pellucid::Control control, bool enabled) override;
  void SetControlCheck(pellucid::Control control, bool checked) override;
  bool GetControlCheck(pellucid::Control control) const override;
  pellucid::MessageAnswer ShowMessage(std::u16string_view text, pellucid::MessageButtons buttons,
                                      pellucid::MessageIcon icon) override;
  std::optional<std::filesystem::path> AskOpenFile(
      const std::filesystem::path& start_folder) override;
  std::optional<std::filesystem::path> ChooseFolder(
      const std::filesystem::path& start_folder) override;
  void ShowAbout() override;
  void AddAboutCommand(std::u16string_view text) override;
  void TranslateWindowTexts() override;
  void SetLanguageChoices(const std::vector<std::u16string>& names, int current) override;
  void UseLanguage(std::u16string_view locale, std::u16string_view application_name) override;
  bool PreviewHasWindow() const override;
  void PreviewDestroy() override;
  void PreviewCreate() override;
  void PreviewPutMovie(const std::filesystem::path& movie) override;
  void PreviewPutBackgroundColor(uint32_t rgb) override;
  void PreviewSetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void PreviewSetFailureText(std::u16string_view text) override;
  void PlayMovie(const pellucid::PlayChoice& choice) override;
  void SetBusy(bool busy, std::u16string_view status) override;
  void SetProgress(uint64_t done, uint64_t total, std::u16string_view status) override;
  void PostToWindow(std::function<void()> task) override;
  void RunInBackground(std::function<void()> work, std::function<void()> done) override;
  void EndWindow() override;
  pellucid::FileSystem& Files() override;

 public slots:
  void accept() override;  // Enter: nothing
  void reject() override;  // Esc, close box, window manager

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  void UpdateEnabledStates();
  void SaveGeometry();

  CExListBox* list_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* extract_ = nullptr;
  QPushButton* play_ = nullptr;
  QString failure_text_;  // the preview's, for play windows too
  QCheckBox* exact_ = nullptr;
  QToolButton* browse_ = nullptr;
  QLineEdit* folder_ = nullptr;
  WhitePreviewArea* preview_area_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QToolButton* language_ = nullptr;
  QAction* about_ = nullptr;
  std::optional<pellucid::SettingsStore> settings_;
  std::map<pellucid::Control, QLabel*> values_;
  std::unique_ptr<CShockwaveflash1> m_flash;
  QPointer<QThread> worker_;
  QPointer<QWidget> focus_before_busy_;  // disabling it while busy moves the focus away
  bool extract_enabled_ = true;
  bool busy_ = false;
  bool initialised_ = false;
  bool changing_list_ = false;  // list changes made by the workflow notify nobody
  pellucid::CQuilletDlg dlg_{*this};
};
