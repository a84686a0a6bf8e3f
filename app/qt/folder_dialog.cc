/*
 * Runs a modal folder chooser with an added status line. DoModal builds the dialog on its stack
 * and lends it to the other methods through dialog_ and status_, which are null outside that call.
 * Selection changes update m_strPath and the status line, but the dialog's outcome decides the
 * final path.
 */
#include "app/qt/folder_dialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include "app/qt/qt_text.h"
#include "lang/builtin_texts.h"
#include "lang/lang_catalog.h"

namespace {

constexpr size_t kStatusLength = 35;

}  // namespace

QString CFolderDialog::s_strTitle;

std::u16string ShortenedStatusText(std::u16string_view path) {
  // 35 units pass whole; 36 become the first 35 plus three dots.
  if (path.size() <= kStatusLength) return std::u16string(path);
  return std::u16string(path.substr(0, kStatusLength)) + u"...";
}

CFolderDialog::CFolderDialog(QWidget* owner) : owner_(owner) {
  s_strTitle = FromUtf16(pellucid::LoadTranslatedString(pellucid::kIdsFolderChooserTitle));
}

CFolderDialog::~CFolderDialog() = default;

QString CFolderDialog::StatusText() const {
  return status_ ? status_->text() : QString();
}

int CFolderDialog::DoModal() {
  m_strPath = m_strInitialFolder;
  QFileDialog dialog(owner_, s_strTitle);
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // the status line needs our own
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  QLabel status(&dialog);
  status.setObjectName("folderStatus");
  // A new last row, as wide as the grid, holds the status line.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(&status, grid->rowCount(), 0, 1, grid->columnCount());
  }
  // Both pointers must be set before OnInitialized, which uses them unchecked.
  dialog_ = &dialog;
  status_ = &status;
  QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog,
                   [this](const QString& path) { OnSelChanged(path); });
  OnInitialized();
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // Cancelling empties the path, dropping the initial folder and whatever OnSelChanged stored
  // meanwhile.
  m_strPath = chosen ? dialog.selectedFiles().first() : QString();
  dialog_ = nullptr;
  status_ = nullptr;
  return chosen && !m_strPath.isEmpty() ? kIdOk : kIdCancel;
}

void CFolderDialog::OnInitialized() {
  if (!m_strInitialFolder.isEmpty()) dialog_->setDirectory(m_strInitialFolder);
  SetStatusText(m_strInitialFolder);
}

void CFolderDialog::OnSelChanged(const QString& path) {
  m_strPath = path;
  SetStatusText(m_strPath);
}

void CFolderDialog::SetStatusText(const QString& path) {
  status_->setText(FromUtf16(ShortenedStatusText(ToUtf16(path))));
}
