/*
 * Builds the main window and acts as the screen side of the workflow object dlg_. Clicks, drops
 * and closing enter through dlg_.Dispatch; the list, control, preview and background methods are
 * the way back, changing what is shown. The first show event starts the workflow, so settings
 * belong before it. changing_list_ keeps the program's own list changes from returning as user
 * selections, and busy_ with extract_enabled_ decides what can be clicked. Work on another thread
 * comes back through queued calls, so widgets are touched on the window's thread.
 */
#include "app/qt/quillet_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/qt/about_dlg.h"
#include "app/qt/artwork.h"
#include "app/qt/ex_list_box.h"
#include "app/qt/folder_dialog.h"
#include "app/qt/open_dialog.h"
#include "app/qt/play_request.h"
#include "app/qt/qt_message_boxes.h"
#include "app/qt/qt_text.h"
#include "app/qt/qt_translation.h"
#include "app/qt/shockwave_flash.h"
#include "app/qt/white_preview.h"
#include "app/qt/widget_window.h"
#include "lang/builtin_texts.h"
#include "lang/lang_catalog.h"

using pellucid::Control;
namespace builtin = pellucid::builtin;

namespace {

// The item data slot that ties a list row to its record number; ListSetItemData writes it and
// ListGetItemData reads it.
constexpr int kRecordRole = Qt::UserRole;
// The progress bar's steps.
constexpr int kProgressSteps = 1000;
// Where the window's size and place are remembered.
constexpr std::u16string_view kWindowSection = u"Window";
constexpr std::u16string_view kGeometryValue = u"Geometry";

QLabel* NewLabel(std::u16string_view text, const char* name, QWidget* parent) {
  auto* label = new QLabel(FromUtf16(text), parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

QuilletWindow::QuilletWindow(QWidget* parent) : QuilletWindow(MakeShockwaveflash1(), parent) {}

QuilletWindow::QuilletWindow(std::unique_ptr<CShockwaveflash1> preview, QWidget* parent)
    : QDialog(parent), m_flash(std::move(preview)) {
  // This replaces the whole set of flags, so each title bar button has to be named; a plain dialog
  // would not ask for minimise and maximise.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowTitle(FromUtf16(builtin::kMainCaption));
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  // Comes before PrepareIn and sizeHint(): the first needs preview_area_, the second the finished
  // layout.
  BuildControls();
  m_flash->PrepareIn(preview_area_);
  // Room for a 640 x 480 movie in the preview area (its size hint), unless
  // a size was remembered (SetSettings) or the screen is smaller.
  // The window's size hint holds the list's and the preview's, side by side.
  const QSize screen = this->screen() ? this->screen()->availableSize() : QSize(4096, 4096);
  // boundedTo takes the smaller value for each side: a hint of 1100 x 640 on a screen with 1024 x
  // 740 free gives 1024 x 640.
  resize(sizeHint().boundedTo(screen));
}

void QuilletWindow::SetSettings(pellucid::SettingsStore settings) {
  const std::u16string geometry = settings.GetString(kWindowSection, kGeometryValue, u"");
  // The geometry is Qt's binary state, kept as Base64 so that it fits a text setting.
  // restoreGeometry refuses data it does not recognise, and the size from the constructor then
  // stays.
  if (!geometry.empty()) restoreGeometry(QByteArray::fromBase64(FromUtf16(geometry).toLatin1()));
  // Copied before the next line moves the argument away; SaveGeometry writes through this copy.
  settings_ = settings;
  dlg_.SetSettings(std::move(settings));
}

void QuilletWindow::SaveGeometry() {
  // A window that was never given settings remembers nothing.
  if (!settings_) return;
  const QString geometry = QString::fromLatin1(saveGeometry().toBase64());
  settings_->SetString(kWindowSection, kGeometryValue, ToUtf16(geometry));
}

// QDialog::reject ends in this virtual method, so both EndWindow and a permitted close save the
// geometry here. A close during a scan hides the window instead and saves for itself.
void QuilletWindow::done(int result) {
  SaveGeometry();
  QDialog::done(result);
}

QuilletWindow::~QuilletWindow() {
  // A scan still running was cancelled by the close; its movies go with it.
  if (worker_) {
    // Destroying a QThread that still runs aborts the program, so this blocks until the work
    // returns. The finished handler may no longer get to delete the thread, as its queued call
    // goes with this window.
    worker_->wait();
    delete worker_.data();
  }
}

void QuilletWindow::BuildControls() {
  import_ = new QPushButton(FromUtf16(builtin::kImportButton), this);
  import_->setObjectName("importButton");
  list_ = new CExListBox(this);
  list_->setObjectName("movieList");
  preview_area_ = new WhitePreviewArea(this);

  language_ = new QToolButton(this);
  language_->setObjectName("languageButton");
  language_->setIcon(LanguageIcon());
  language_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  language_->setPopupMode(QToolButton::InstantPopup);
  // setMenu does not take ownership, so the button is made the menu's parent. SetLanguageChoices
  // refills this same menu.
  language_->setMenu(new QMenu(language_));

  auto* facts = new QGridLayout;
  const std::pair<std::u16string_view, Control> rows[] = {
      {builtin::kVersionLabel, Control::kVersionValue},
      {builtin::kSizeLabel, Control::kSizeValue},
      {builtin::kCompressionLabel, Control::kCompressionValue},
      {builtin::kFrameSizeLabel, Control::kFrameSizeValue},
      {builtin::kFrameRateLabel, Control::kFrameRateValue},
      {builtin::kFrameCountLabel, Control::kFrameCountValue},
      // Not in the template: how the movie was found.
      {pellucid::LoadResourceString(pellucid::kIdsHowFoundLabel), Control::kLayoutValue},
  };
  // Runs parallel to rows, seven entries each. A row added above needs its name at the same place
  // here, or value_names[row] reads the wrong name or past the end.
  const char* value_names[] = {"versionValue",   "sizeValue",      "compressionValue",
                               "frameSizeValue", "frameRateValue", "frameCountValue",
                               "layoutValue"};
  int row = 0;
  for (const auto& [caption, control] : rows) {
    facts->addWidget(NewLabel(caption, "caption", this), row, 0);
    QLabel* value = NewLabel(builtin::kValuePlaceholder, value_names[row], this);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // control() finds the value labels through this map, so a Control without a row here has no
    // widget there.
    values_[control] = value;
    facts->addWidget(value, row++, 1);
  }
  // row is now 7, one past the facts in rows 0 to 6. This empty row takes the spare height and
  // keeps the facts together at the top.
  facts->setRowStretch(row, 1);
  // Measured in the window's font, so eight digits fit whatever font is in use.
  facts->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QStringLiteral("00000000")));

  auto* save_to = NewLabel(builtin::kSaveToLabel, "saveToLabel", this);
  folder_ = new QLineEdit(this);
  folder_->setObjectName("outputFolder");
  folder_->setAcceptDrops(false);  // a file dropped anywhere on the window is imported
  save_to->setBuddy(folder_);
  browse_ = new QToolButton(this);
  browse_->setObjectName("browseButton");
  browse_->setAutoRaise(true);  // flat, showing only its picture
  browse_->setIcon(FolderIcon());
  browse_->setIconSize(QSize(24, 24));
  exact_ = new QCheckBox(FromUtf16(builtin::kExactCopiesCheck), this);
  exact_->setObjectName("exactCopiesCheck");
  extract_ = new QPushButton(FromUtf16(builtin::kExtractButton), this);
  extract_->setObjectName("extractButton");
  play_ = new QPushButton(FromUtf16(builtin::kPlayButton), this);
  play_->setObjectName("playButton");
  play_->setEnabled(false);  // until a movie is selected
  // With the preview turned off the button stays, and says how to turn it on.
  play_->setVisible(PlayWindowsAvailable() || PreviewTurnedOff());
  // Push buttons in a dialog are auto-default, so Enter in the folder field would press one of
  // them. With that off, and accept() empty, Enter neither starts work nor closes the window.
  for (QPushButton* button : {import_, extract_, play_}) button->setAutoDefault(false);

  status_ = new QLabel(this);
  status_->setObjectName("busyStatus");
  progress_ = new QProgressBar(this);
  progress_->setObjectName("busyProgress");
  status_->hide();
  progress_->hide();

  // The list and the preview share the width; a splitter between them lets
  // a long label have more of it.
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName("listSplitter");
  splitter->setChildrenCollapsible(false);
  // A widget created with a splitter as its parent is inserted at once, so creation order gives
  // the index: this side is 0 and the preview 1, which the stretch factors below rely on.
  auto* left_side = new QWidget(splitter);
  auto* left = new QVBoxLayout(left_side);
  left->setContentsMargins(0, 0, 0, 0);
  left->addWidget(import_);
  left->addWidget(list_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(save_to);
  bottom->addWidget(folder_, 1);
  bottom->addWidget(browse_);
  bottom->addSpacing(6);
  bottom->addWidget(exact_);
  bottom->addWidget(extract_);
  auto* busy_row = new QHBoxLayout;
  busy_row->addWidget(status_);
  busy_row->addWidget(progress_, 1);

  auto* preview_side = new QWidget(splitter);
  auto* preview = new QVBoxLayout(preview_side);
  preview->setContentsMargins(0, 0, 0, 0);
  preview->addWidget(preview_area_, 1);
  preview->addWidget(play_, 0, Qt::AlignRight);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);  // room goes to the movie first

  auto* grid = new QGridLayout(this);
  grid->addWidget(splitter, 0, 0);
  auto* right = new QVBoxLayout;
  right->addWidget(language_, 0, Qt::AlignRight);
  right->addLayout(facts, 1);
  grid->addLayout(right, 0, 1);
  grid->addLayout(busy_row, 1, 0, 1, 2);
  grid->addLayout(bottom, 2, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(0, 1);

  // Keyboard order as the controls come in the template.
  setTabOrder(import_, list_);
  // Each call places its second widget after its first, so the pairs have to be chained in this
  // order.
  setTabOrder(list_, folder_);
  setTabOrder(folder_, browse_);
  setTabOrder(browse_, exact_);
  setTabOrder(exact_, extract_);
  setTabOrder(extract_, language_);

  connect(import_, &QPushButton::clicked, this,
          [this] { dlg_.Dispatch([this] { dlg_.OnImport(); }); });
  connect(extract_, &QPushButton::clicked, this,
          [this] { dlg_.Dispatch([this] { dlg_.OnExtract(); }); });
  // Clicks only: setting the box from the settings is not a choice to save.
  connect(exact_, &QCheckBox::clicked, this,
          [this] { dlg_.Dispatch([this] { dlg_.OnExactCopiesToggled(); }); });
  connect(browse_, &QToolButton::clicked, this,
          [this] { dlg_.Dispatch([this] { dlg_.OnBrowse(); }); });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // row is -1 when nothing is current, so emptying the list turns Play off. This happens for the
    // program's own changes too; just the call to the workflow is held back then.
    play_->setEnabled(row >= 0);
    if (!changing_list_) dlg_.Dispatch([this] { dlg_.OnMovieSelChange(); });
  });
  connect(play_, &QPushButton::clicked, this, [this] { dlg_.Dispatch([this] { dlg_.OnPlay(); }); });
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this] { dlg_.Dispatch([this] { dlg_.OnPlay(); }); });
}

void QuilletWindow::InitDialog() {
  // A window gets a show event each time it is shown again, but the workflow starts once. The flag
  // is set before the call, so a show event arriving during OnInitDialog cannot start it a second
  // time.
  if (initialised_) return;
  initialised_ = true;
  // The keyboard starts in the list: Up and Down go through the movies.
  list_->setFocus(Qt::OtherFocusReason);
  dlg_.Dispatch([this] { dlg_.OnInitDialog(); });
}

void QuilletWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  InitDialog();
}

QWidget* QuilletWindow::control(Control control) const {
  switch (control) {
    case Control::kImportButton:
      return import_;
    case Control::kExtractButton:
      return extract_;
    case Control::kOutputFolder:
      return folder_;
    case Control::kExactCopies:
      return exact_;
    default:
      // at() throws std::out_of_range for a Control that has neither a case above nor a row in
      // BuildControls.
      return values_.at(control);
  }
}

// --- the list

int QuilletWindow::ListCount() const {
  return list_->count();
}

void QuilletWindow::ListDeleteItem(int index) {
  changing_list_ = true;
  // takeItem hands the item over to the caller, which must delete it; for a row that does not
  // exist it returns null, and the delete does nothing. Removing the current row makes Qt choose
  // another one and signal it, hence the flag around this.
  delete list_->takeItem(index);
  changing_list_ = false;
}

int QuilletWindow::ListAddItem(std::u16string_view text) {
  changing_list_ = true;
  const int index = list_->AddItem(FromUtf16(text));
  changing_list_ = false;
  return index;
}

void QuilletWindow::ListSetItemData(int index, int record) {
  // item() returns null for an index out of range, so such a call is ignored, here and in the
  // other row methods.
  if (auto* item = list_->item(index)) item->setData(kRecordRole, record);
}

int QuilletWindow::ListGetItemData(int index) const {
  const auto* item = list_->item(index);
  if (item == nullptr) return -1;
  // An item without a record converts to 0, which would look like record 0; ok tells the two
  // apart, and -1 is returned.
  bool ok = false;
  const int record = item->data(kRecordRole).toInt(&ok);
  return ok ? record : -1;
}

void QuilletWindow::ListSetCheck(int index, bool checked) {
  if (auto* item = list_->item(index)) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool QuilletWindow::ListGetCheck(int index) const {
  const auto* item = list_->item(index);
  return item != nullptr && item->checkState() == Qt::Checked;
}

int QuilletWindow::ListGetCurSel() const {
  return list_->currentRow();
}

void QuilletWindow::ListSetCurSel(int index) {
  // The workflow gets no OnMovieSelChange from this, so a caller that wants the new movie shown
  // has to see to it. The Play button still follows.
  changing_list_ = true;
  list_->setCurrentRow(index);
  changing_list_ = false;
}

std::u16string QuilletWindow::ListGetText(int index) const {
  const auto* item = list_->item(index);
  return item ? ToUtf16(item->text()) : std::u16string();
}

// --- controls

void QuilletWindow::ListSetText(int index, std::u16string_view text) {
  if (auto* item = list_->item(index)) item->setText(FromUtf16(text));
  list_->AddItemExtent(FromUtf16(text));
}

void QuilletWindow::SetControlText(Control control, std::u16string_view text) {
  ForgetSourceText(this->control(control));
  // The widget's type decides how the text is set. The check box is neither a label nor a push
  // button, so a text for kExactCopies changes nothing, and GetControlText gives an empty string
  // for it.
  if (control == Control::kOutputFolder) {
    folder_->setText(FromUtf16(text));
  } else if (auto* label = qobject_cast<QLabel*>(this->control(control))) {
    label->setText(FromUtf16(text));
  } else if (auto* button = qobject_cast<QPushButton*>(this->control(control))) {
    button->setText(FromUtf16(text));
  }
}

std::u16string QuilletWindow::GetControlText(Control control) const {
  if (control == Control::kOutputFolder) return ToUtf16(folder_->text());
  if (auto* label = qobject_cast<QLabel*>(this->control(control))) return ToUtf16(label->text());
  if (auto* button = qobject_cast<QPushButton*>(this->control(control))) {
    return ToUtf16(button->text());
  }
  return {};
}

void QuilletWindow::EnableControl(Control control, bool enabled) {
  if (control == Control::kExtractButton) {
    // Extract depends on two things: the workflow's wish, kept here, and not being busy. A wish to
    // enable it during a scan leaves it disabled until SetBusy(false) works out the states again.
    extract_enabled_ = enabled;
    UpdateEnabledStates();
  } else {
    this->control(control)->setEnabled(enabled);
  }
}

void QuilletWindow::SetControlCheck(Control control, bool checked) {
  if (auto* box = qobject_cast<QCheckBox*>(this->control(control))) box->setChecked(checked);
}

bool QuilletWindow::GetControlCheck(Control control) const {
  const auto* box = qobject_cast<QCheckBox*>(this->control(control));
  return box != nullptr && box->isChecked();
}

void QuilletWindow::UpdateEnabledStates() {
  // The folder field and the exact copies box are not touched here, so they can still be changed
  // during a scan. Disabling a widget that has the focus takes the focus away, which SetBusy
  // allows for.
  extract_->setEnabled(extract_enabled_ && !busy_);
  import_->setEnabled(!busy_);
  browse_->setEnabled(!busy_);
  list_->setEnabled(!busy_);
  language_->setEnabled(!busy_);
}

// --- modal boxes

pellucid::MessageAnswer QuilletWindow::ShowMessage(std::u16string_view text,
                                                   pellucid::MessageButtons buttons,
                                                   pellucid::MessageIcon icon) {
  return pellucid::GetMessageBoxes().Show(text, buttons, icon);
}

std::optional<std::filesystem::path> QuilletWindow::AskOpenFile(
    const std::filesystem::path& start_folder) {
  const auto folder = pellucid::NearestExistingFolder(start_folder);
  const auto chosen = AskForProjector(this, folder.empty() ? QString() : QStringFromPath(folder));
  if (!chosen) return std::nullopt;
  return PathFromQString(*chosen);
}

std::optional<std::filesystem::path> QuilletWindow::ChooseFolder(
    const std::filesystem::path& start_folder) {
  CFolderDialog chooser(this);
  chooser.m_strInitialFolder = QStringFromPath(pellucid::NearestExistingFolder(start_folder));
  if (chooser.DoModal() != CFolderDialog::kIdOk) return std::nullopt;
  return PathFromQString(chooser.GetPath());
}

void QuilletWindow::ShowAbout() {
  CAboutDlg about(this);
  about.exec();
}

void QuilletWindow::AddAboutCommand(std::u16string_view text) {
  // No system menu to extend: About sits in the window's context menu and
  // on F1, where Linux programs keep it.
  if (about_ != nullptr) {  // a language chosen since: the same command, new words
    about_->setText(FromUtf16(text));
    return;
  }
  auto* about = new QAction(FromUtf16(text), this);
  about_ = about;
  about->setObjectName("aboutAction");
  about->setShortcut(QKeySequence::HelpContents);
  about->setShortcutContext(Qt::WindowShortcut);
  connect(about, &QAction::triggered, this, [this] { dlg_.Dispatch([this] { dlg_.OnAbout(); }); });
  // The context menu is built from the window's own actions, so this call is what puts About in
  // it; the shortcut also needs the action to belong to a widget.
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void QuilletWindow::TranslateWindowTexts() {
  TranslateWidgetTree(this);
  if (PreviewTurnedOff()) {
    // Loaded again on each call, since the text comes in the language current at that moment.
    const QString off = FromUtf16(pellucid::LoadTranslatedString(pellucid::kIdsPreviewOff));
    preview_area_->SetHint(off);
    play_->setToolTip(off);
  }
}

void QuilletWindow::SetLanguageChoices(const std::vector<std::u16string>& names, int current) {
  QMenu* menu = language_->menu();
  menu->clear();
  // clear() deletes the actions but not their group, which is also a child of the menu; without
  // this line each call would leave one group behind.
  qDeleteAll(menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
  // A group is exclusive by default, so ticking one language unticks the other.
  auto* group = new QActionGroup(menu);
  for (size_t i = 0; i < names.size(); ++i) {
    QAction* action = menu->addAction(FromUtf16(names[i]));
    action->setCheckable(true);
    action->setChecked(static_cast<int>(i) == current);
    group->addAction(action);
    // Captured by value: the handler runs long after the loop variable is gone.
    const int index = static_cast<int>(i);
    connect(action, &QAction::triggered, this,
            [this, index] { dlg_.Dispatch([this, index] { dlg_.OnLanguageChosen(index); }); });
  }
  // A current outside the names, such as -1, or 3 with three names, ticks no entry and leaves the
  // button without text.
  const bool known = current >= 0 && static_cast<size_t>(current) < names.size();
  language_->setText(known ? FromUtf16(names[current]) : QString());
  ForgetSourceText(language_);
  language_->setToolTip(FromUtf16(pellucid::LoadTranslatedString(pellucid::kIdsLanguage)));
}

void QuilletWindow::UseLanguage(std::u16string_view locale, std::u16string_view application_name) {
  UseToolkitTranslation(FromUtf16(locale));
  // The pointer form of the cast gives null for another kind of MessageBoxes, which has no caption
  // to change here.
  if (auto* boxes = dynamic_cast<QtMessageBoxes*>(&pellucid::GetMessageBoxes())) {
    boxes->SetCaption(FromUtf16(application_name));
  }
}

// --- preview

bool QuilletWindow::PreviewHasWindow() const {
  return m_flash->HasWindow();
}
void QuilletWindow::PreviewDestroy() {
  m_flash->DestroyWindow();
}
void QuilletWindow::PreviewCreate() {
  m_flash->CreateIn(preview_area_);
}
void QuilletWindow::PreviewPutMovie(const std::filesystem::path& movie) {
  m_flash->PutMovie(QStringFromPath(movie));
}
void QuilletWindow::PreviewPutBackgroundColor(uint32_t rgb) {
  m_flash->PutBackgroundColor(rgb);
}
void QuilletWindow::PreviewSetFailureText(std::u16string_view text) {
  m_flash->SetFailureText(FromUtf16(text));
  // Kept as well for PlayMovie, which passes it on to each play window's request.
  failure_text_ = FromUtf16(text);
}

void QuilletWindow::PlayMovie(const pellucid::PlayChoice& choice) {
  if (PreviewTurnedOff()) {
    ShowMessage(pellucid::LoadTranslatedString(pellucid::kIdsPreviewOff),
                pellucid::MessageButtons::kOk, pellucid::MessageIcon::kInformation);
    return;
  }
  // A child window of this one: it closes when this window ends.
  OpenPlayWindow(PlayRequestFor(choice, failure_text_), this);
}

void QuilletWindow::PreviewSetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_flash->SetZoomRect(left, top, right, bottom);
}

// --- background work

void QuilletWindow::SetBusy(bool busy, std::u16string_view status) {
  // Override cursors stack, so a second SetBusy(true) would push one that a single restore does
  // not remove. A repeated call therefore returns early, and its status text is not shown.
  if (busy == busy_) return;
  busy_ = busy;
  status_->setText(FromUtf16(status));
  status_->setVisible(busy);
  progress_->setRange(0, 0);  // moving until the work says how far it is
  progress_->setVisible(busy);
  if (busy) {
    // Before the window has any focus (a start-up import), the keyboard goes
    // afterwards where a new dialog puts it: its first control.
    focus_before_busy_ = focusWidget() ? focusWidget() : list_;
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  // Stands between noting the focus and giving it back: disabling the focused widget would lose
  // the focus before it was noted, and a widget still disabled could not take it again.
  UpdateEnabledStates();
  // The earlier widget can still be disabled, such as Extract when the workflow no longer allows
  // it; the focus is then left where it is.
  if (!busy && focus_before_busy_ && focus_before_busy_->isEnabled()) {
    focus_before_busy_->setFocus();
  }
  // Movies found: the keyboard goes to them (Up and Down go through the
  // list), whatever was clicked to import them. The workflow fills the
  // list once it is no longer busy.
  if (!busy) {
    // Queued, so it runs once control is back in the event loop and count() sees the filled list.
    // It then overrides the focus restored just above; with an empty list that focus stays.
    QMetaObject::invokeMethod(
        this, [this] { if (list_->count() > 0) list_->setFocus(Qt::OtherFocusReason); },
        Qt::QueuedConnection);
  }
}

void QuilletWindow::SetProgress(uint64_t done, uint64_t total, std::u16string_view status) {
  // A report posted from the worker can arrive after the work has ended; it must not touch the
  // hidden bar.
  if (!busy_) return;
  status_->setText(FromUtf16(status));
  progress_->setRange(0, kProgressSteps);
  // Multiplied before dividing, since whole numbers would otherwise give 0: done 300 of 1200 is
  // 300 * 1000 / 1200 = 250. A done above total stops at 1000, and a total of 0 gives 0. The
  // product fits while done is below about 1.8e16.
  const uint64_t step = total == 0 ? 0 : std::min(done, total) * kProgressSteps / total;
  progress_->setValue(static_cast<int>(step));
}

void QuilletWindow::PostToWindow(std::function<void()> task) {
  // Can be called from the worker thread. Tasks run on the window's thread in the order posted,
  // and those still waiting when the window is destroyed are dropped.
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void QuilletWindow::RunInBackground(std::function<void()> work, std::function<void()> done) {
  QThread* thread = QThread::create(std::move(work));
  // One thread is remembered, and the destructor waits for that one alone, so new work must not
  // start before the last has finished.
  worker_ = thread;
  // `done` runs on this window's thread, and only while the window exists.
  connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
    // Left to the event loop, because this code runs inside a handler of the thread's own signal.
    // Tasks the work posted with PostToWindow were queued earlier, so they have run before `done`
    // does.
    thread->deleteLater();
    dlg_.Dispatch(done);
  });
  thread->start();
}

void QuilletWindow::EndWindow() {
  // Calls the base class directly: the override below would ask the workflow again whether the
  // window may close.
  QDialog::reject();
}

pellucid::FileSystem& QuilletWindow::Files() {
  return pellucid::RealFileSystem();
}

// --- closing, Enter, drops

void QuilletWindow::accept() {}

void QuilletWindow::reject() {
  // Escape and the title bar's close button both arrive here, as QDialog turns a close event into
  // reject(). If the workflow refuses and is not busy, neither branch runs and the window stays
  // open.
  bool may_end = false;
  // may_end is captured by reference and read right after, so this relies on Dispatch running the
  // function before it returns.
  dlg_.Dispatch([&] { may_end = dlg_.OnClose(); });
  if (may_end) {
    QDialog::reject();
  } else if (dlg_.busy()) {
    // The scan is stopping: the window goes at once (which ends a modal
    // run), its temporary files once the scan is back, with the workflow.
    SaveGeometry();
    hide();
  }
}

void QuilletWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Accepts links of any kind for now; dropEvent sorts out which are local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void QuilletWindow::dropEvent(QDropEvent* event) {
  std::vector<std::filesystem::path> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Web links are passed over: two files and a link give two paths. A drop with no local file at
    // all is left unaccepted.
    if (url.isLocalFile()) paths.push_back(PathFromQString(url.toLocalFile()));
  }
  if (paths.empty()) return;
  event->acceptProposedAction();
  dlg_.Dispatch([&] { dlg_.OnDropFiles(paths); });
}
