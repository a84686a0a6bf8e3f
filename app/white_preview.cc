#include "app/white_preview.h"

#include <QPainter>

WhitePreviewArea::WhitePreviewArea(QWidget* parent) : QWidget(parent) {
  setObjectName("previewArea");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The template's preview area is 177 x 140 dialog units; a dialog unit is
// about a quarter of the average character width and an eighth of the line
// height, so the area keeps its proportion to the text as the font grows.
QSize WhitePreviewArea::sizeHint() const {
  const QFontMetrics metrics(font());
  return {177 * metrics.averageCharWidth() / 4, 140 * metrics.height() / 8};
}

QSize WhitePreviewArea::minimumSizeHint() const {
  return sizeHint() / 2;
}

void WhitePreviewArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}
