/*
 * Builds the whole About box in its constructor: widgets get their built-in texts first, then
 * their places in the grid, and translation runs last over the finished tree.
 */
#include "app/qt/about_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/qt/artwork.h"
#include "app/qt/qt_text.h"
#include "app/qt/widget_window.h"
#include "lang/builtin_texts.h"

namespace builtin = pellucid::builtin;

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(FromUtf16(builtin::kAboutCaption));
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  auto* product = new QLabel(FromUtf16(builtin::kAboutProductLine), this);
  auto* build_label = new QLabel(FromUtf16(builtin::kAboutBuildLabel), this);
  auto* build_number = new QLabel(FromUtf16(builtin::kAboutBuildNumber), this);
  build_number->setObjectName("buildNumber");
  auto* notice = new QLabel(FromUtf16(builtin::kAboutNotice), this);
  auto* ok = new QPushButton(FromUtf16(builtin::kAboutOk), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(12);
  // The icon spans rows 0 to 2 beside the texts; the button has row 3 to itself.
  grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(product, 0, 1, 1, 2);
  grid->addWidget(build_label, 1, 1);
  grid->addWidget(build_number, 1, 2);
  grid->addWidget(notice, 2, 1, 1, 2);
  grid->addWidget(ok, 3, 2, Qt::AlignRight);
  grid->setColumnStretch(2, 1);
  // The dialog keeps to its layout's size hint, so the user cannot resize it and it follows texts
  // whose length translation changes.
  grid->setSizeConstraint(QLayout::SetFixedSize);

  TranslateWidgetTree(this);
}
