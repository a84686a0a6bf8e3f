// CFolderDialog: picks the output folder. A folder tree titled with string
// 109, with a status line that shows the selected folder's path shortened
// to 35 characters and "...".
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QFileDialog;
class QLabel;
class QWidget;

// The status line's text: `path` whole when it has at most 35 characters,
// otherwise its first 35 characters followed by "...".
std::u16string ShortenedStatusText(std::u16string_view path);

class CFolderDialog {
 public:
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;

  explicit CFolderDialog(QWidget* owner = nullptr);
  virtual ~CFolderDialog();
  CFolderDialog(const CFolderDialog&) = delete;
  CFolderDialog& operator=(const CFolderDialog&) = delete;

  // kIdOk when the user chose a folder, kIdCancel otherwise.
  virtual int DoModal();
  QString GetPath() const { return m_strPath; }

  // The chooser while DoModal runs (for tests that drive it).
  QFileDialog* dialog() const { return dialog_; }
  QString StatusText() const;

  QString m_strInitialFolder;

 protected:
  virtual void OnInitialized();
  virtual void OnSelChanged(const QString& path);

 private:
  void SetStatusText(const QString& path);

  QWidget* owner_;
  QString m_strPath;
  QFileDialog* dialog_ = nullptr;
  QLabel* status_ = nullptr;
  static QString s_strTitle;
};
