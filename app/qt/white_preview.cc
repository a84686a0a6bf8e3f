#include "app/qt/white_preview.h"

#include <QPainter>

WhitePreviewArea::WhitePreviewArea(QWidget* parent) : QWidget(parent) {
  setObjectName("previewArea");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Room for a 640 x 480 movie, the common stage size.
QSize WhitePreviewArea::sizeHint() const {
  return {640, 480};
}

// The template's preview area, 177 x 140 dialog units; a dialog unit is
// about a quarter of the average character width and an eighth of the line
// height, so the area keeps its proportion to the text as the font grows.
QSize WhitePreviewArea::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  return QSize(177 * metrics.averageCharWidth() / 4, 140 * metrics.height() / 8) / 2;
}

void WhitePreviewArea::SetHint(const QString& hint) {
  hint_ = hint;
  update();
}

void WhitePreviewArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (hint_.isEmpty()) return;
  const int margin = fontMetrics().averageCharWidth() * 4;
  painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
  painter.drawText(rect().adjusted(margin, margin, -margin, -margin),
                   Qt::AlignCenter | Qt::TextWordWrap, hint_);
}
