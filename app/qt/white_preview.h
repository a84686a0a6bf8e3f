// The preview area without a player: a white rectangle. WhitePreviewArea is
// the area itself (the window's layout owns it; a player puts itself inside
// it); WhitePreview is the player of a build or machine that has none: it
// cannot be created and ignores every call, so the area stays white.
#pragma once

#include <QWidget>

#include "app/qt/shockwave_flash.h"

class WhitePreviewArea : public QWidget {
 public:
  explicit WhitePreviewArea(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // A line shown in the middle of the white (the preview is off, and how
  // to turn it on); empty: none.
  void SetHint(const QString& hint);
  const QString& hint() const { return hint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString hint_;
};

class WhitePreview final : public CShockwaveflash1 {
 public:
  bool CreateIn(QWidget*) override { return false; }
  bool HasWindow() const override { return false; }
  void DestroyWindow() override {}
  void PutMovie(const QString&) override {}
  void PutBackgroundColor(uint32_t) override {}
  void SetZoomRect(int32_t, int32_t, int32_t, int32_t) override {}
};
