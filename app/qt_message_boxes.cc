/*
 * Shows the workflow's messages as modal Qt boxes and turns the button pressed into a
 * MessageAnswer. Widgets may be used on the application's thread only, so Show passes a call from
 * another thread over to it and waits for the answer.
 */
#include "app/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "app/qt_text.h"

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
  return QMessageBox::Warning;
}

}  // namespace

MessageAnswer QtMessageBoxes::Show(std::u16string_view text, MessageButtons buttons,
                                   MessageIcon icon) {
  const QString message = FromUtf16(text);
  // A blocking queued call to the current thread would deadlock, so this thread shows the box
  // directly.
  if (QThread::currentThread() == qApp->thread()) return ShowHere(message, buttons, icon);
  MessageAnswer answer = MessageAnswer::kNo;
  // The lambda may capture locals by reference because this call returns only after it has run.
  QMetaObject::invokeMethod(
      qApp, [&] { answer = ShowHere(message, buttons, icon); }, Qt::BlockingQueuedConnection);
  return answer;
}

MessageAnswer QtMessageBoxes::ShowHere(const QString& text, MessageButtons buttons,
                                       MessageIcon icon) {
  QMessageBox box(ToQtIcon(icon), caption_, text, QMessageBox::NoButton, owner_.data());
  if (buttons == MessageButtons::kYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Whatever ends the box other than Yes counts as No, Esc included.
    return box.exec() == QMessageBox::Yes ? MessageAnswer::kYes : MessageAnswer::kNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return MessageAnswer::kOk;
}
