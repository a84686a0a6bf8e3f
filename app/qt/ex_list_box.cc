#include "app/qt/ex_list_box.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

QString CExListBox::s_strToolTipText;

CExListBox::CExListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Each item as wide as its text, so the scroll range reaches the end of
  // the widest; nothing is cut with "...".
  setUniformItemSizes(false);
  setTextElideMode(Qt::ElideNone);
  setSortingEnabled(false);
  setLayoutDirection(Qt::LeftToRight);
}

int CExListBox::AddItem(const QString& text) {
  auto* item = new QListWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  addItem(item);
  const int index = row(item);
  if (index < 0) return -1;
  AddItemExtent(text);
  return index;
}

void CExListBox::AddItemExtent(const QString& text) {
  const QFontMetrics metrics(font());
  const int width = metrics.horizontalAdvance(text) + metrics.averageCharWidth();
  if (width > m_nMaxExtent) {
    m_nMaxExtent = width;
    updateGeometries();
  }
}

QSize CExListBox::sizeHint() const {
  // A projector name of a dozen characters, a movie number and the mark.
  static const QString kTypicalLabel = QString::fromUtf8("projector-12[00].swf（已损坏）");
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int check_box = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
  const int width = fontMetrics().horizontalAdvance(kTypicalLabel) + check_box +
                    verticalScrollBar()->sizeHint().width() + 4 * frameWidth() +
                    2 * fontMetrics().averageCharWidth();
  return {width, QListWidget::sizeHint().height()};
}

void CExListBox::updateGeometries() {
  QListWidget::updateGeometries();
  // The widest text ever added, after the check box, sets the range.
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const int check_box = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
                        2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 4;
  const int needed = m_nMaxExtent + check_box - viewport()->width();
  QScrollBar* bar = horizontalScrollBar();
  if (needed > bar->maximum()) bar->setRange(0, needed);
}

int CExListBox::OnToolHitTest(const QPoint& point) const {
  if (count() == 0) return -1;
  if (const QListWidgetItem* hit = itemAt(point)) return row(hit);
  // Below the last item (or beside the items): the nearest one.
  int nearest = 0;
  for (int i = 0; i < count(); ++i) {
    const QRect rect = visualItemRect(item(i));
    if (rect.top() > point.y()) break;
    nearest = i;
  }
  return nearest;
}

QString CExListBox::OnToolTipText(int id) {
  s_strToolTipText = (id >= 0 && id < count()) ? item(id)->text() : QString();
  return s_strToolTipText;
}

bool CExListBox::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QListWidget::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int id = OnToolHitTest(help->pos());
  if (id < 0) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  QToolTip::showText(help->globalPos(), OnToolTipText(id), viewport(), visualItemRect(item(id)));
  return true;
}

bool CExListBox::IsOnCheckBox(const QPoint& point, QListWidgetItem** hit) const {
  *hit = itemAt(point);
  if (*hit == nullptr) return false;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualItemRect(*hit);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
  return box.contains(point);
}

void CExListBox::mousePressEvent(QMouseEvent* event) {
  QListWidgetItem* hit = nullptr;
  pressed_on_check_box_ =
      event->button() == Qt::LeftButton && IsOnCheckBox(event->position().toPoint(), &hit);
  if (!pressed_on_check_box_) {
    QListWidget::mousePressEvent(event);
    return;
  }
  hit->setCheckState(hit->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  event->accept();
}

void CExListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (pressed_on_check_box_) {
    pressed_on_check_box_ = false;
    event->accept();
    return;
  }
  QListWidget::mouseReleaseEvent(event);
}

void CExListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidgetItem* hit = nullptr;
  if (IsOnCheckBox(event->position().toPoint(), &hit)) {
    // A quick second click on the box is a second toggle, as on the first.
    hit->setCheckState(hit->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    pressed_on_check_box_ = true;
    event->accept();
    return;
  }
  QListWidget::mouseDoubleClickEvent(event);
}

void CExListBox::focusInEvent(QFocusEvent* event) {
  // Qt makes the first item current when the list gains the focus without one,
  // but leaves it unselected; the window shows the current item's movie, so
  // it is selected too.
  const bool had_current = currentItem() != nullptr;
  QListWidget::focusInEvent(event);
  if (!had_current && currentItem() != nullptr) currentItem()->setSelected(true);
}
