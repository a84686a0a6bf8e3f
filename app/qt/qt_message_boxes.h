// Message boxes shown with Qt: captioned with the application name, owned by
// the main window. Only the user-interface thread shows them; a debug build
// stops any other caller with an assertion.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/message_box.h"

class QtMessageBoxes final : public pellucid::MessageBoxes {
 public:
  explicit QtMessageBoxes(QString caption) : caption_(std::move(caption)) {}

  void SetOwner(QWidget* owner) { owner_ = owner; }
  const QString& caption() const { return caption_; }
  // The application's name in another language.
  void SetCaption(QString caption) { caption_ = std::move(caption); }

  pellucid::MessageAnswer Show(std::u16string_view text, pellucid::MessageButtons buttons,
                               pellucid::MessageIcon icon) override;

 private:
  QString caption_;
  QPointer<QWidget> owner_;
};
