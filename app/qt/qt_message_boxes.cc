/*
 * Shows one modal box for each call and blocks until it is answered. Icon and buttons are mapped
 * to Qt's; the caption and the owner are those last set, so a box shown before SetOwner has no
 * parent.
 */
#include "app/qt/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "app/qt/qt_text.h"

using pellucid::MessageAnswer;
using pellucid::MessageButtons;
using pellucid::MessageIcon;

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kError:
      return QMessageBox::Critical;
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kWarning:
      break;
  }
  // Reached by kWarning, and by a value outside the enumeration.
  return QMessageBox::Warning;
}

}  // namespace

MessageAnswer QtMessageBoxes::Show(std::u16string_view text, MessageButtons buttons,
                                   MessageIcon icon) {
  Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "QtMessageBoxes::Show",
             "message boxes are shown on the user-interface thread only");
  QMessageBox box(ToQtIcon(icon), caption_, FromUtf16(text), QMessageBox::NoButton, owner_.data());
  if (buttons == MessageButtons::kYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape counts as No: Qt takes the single No button as the box's escape button.
    return box.exec() == QMessageBox::Yes ? MessageAnswer::kYes : MessageAnswer::kNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return MessageAnswer::kOk;
}
