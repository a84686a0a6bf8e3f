#include "app/qt/open_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include "app/qt/qt_text.h"
#include "app/workflow/projector_names.h"
#include "core/bundle_names.h"
#include "lang/builtin_texts.h"
#include "lang/lang_catalog.h"

namespace {

// A name filter cannot say "no dot in the name", so the projector filter
// lists every file and this model hides the names that are no projector's.
class ProjectorNameProxy : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!active_) return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    const QModelIndex index = files->index(row, 0, parent);
    return files->isDir(index) || pellucid::LooksLikeProjectorName(ToUtf16(files->fileName(index)));
  }

 private:
  bool active_ = true;
};

QString Text(int id) {
  return FromUtf16(pellucid::LoadTranslatedString(id));
}

}  // namespace

std::optional<QString> AskForProjector(QWidget* parent, const QString& start_folder) {
  QFileDialog dialog(parent);
  // The toolkit's own dialog: it speaks the window's language (a desktop's
  // dialog speaks the desktop's) and takes the model that filters names.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  const QString projectors = Text(pellucid::kIdsProjectorFilter) + QStringLiteral(" (*)");
  const QString all = Text(pellucid::kIdsAllFilesFilter) + QStringLiteral(" (*)");
  dialog.setNameFilters({projectors, all});
  auto* proxy = new ProjectorNameProxy(&dialog);
  dialog.setProxyModel(proxy);
  QObject::connect(
      &dialog, &QFileDialog::filterSelected, proxy,
      [proxy, projectors](const QString& filter) { proxy->SetActive(filter == projectors); });
  // No default suffix: a name typed without a dot is the file of that name.
  if (!start_folder.isEmpty()) dialog.setDirectory(start_folder);
  // A Mac bundle is a folder that is one projector: opening it (a double
  // click, or its name typed) chooses it instead of showing what it holds.
  QString bundle;
  QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                   [&dialog, &bundle](const QString& folder) {
                     if (!pellucid::HasBundleName(PathFromQString(folder))) return;
                     bundle = folder;
                     static_cast<QDialog&>(dialog).done(QDialog::Accepted);
                   });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (!bundle.isEmpty()) return bundle;
  if (dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}
