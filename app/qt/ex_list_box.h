// CExListBox: the movie check list. Every item has a check box (a click on
// it toggles the check without moving the selection; the space bar toggles
// the current item's), its full text as tooltip, and the horizontal scroll
// range grows to the widest item ever added and never shrinks, so a long
// name stays reachable after shorter ones replace it.
#pragma once

#include <QListWidget>

class CExListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit CExListBox(QWidget* parent = nullptr);

  // Appends an item (checked state unset) and returns its index, or -1.
  int AddItem(const QString& text);

  // The item whose tooltip a pointer at `point` (viewport coordinates)
  // shows: the nearest item, or -1 for an empty list.
  int OnToolHitTest(const QPoint& point) const;
  // The tooltip of item `id`: its full text.
  QString OnToolTipText(int id);

  int maxExtent() const { return m_nMaxExtent; }
  // Wide enough for a typical label, a damaged mark included, beside its
  // check box, with the scroll bar.
  QSize sizeHint() const override;
  // Widens the scroll range for `text` when it is wider than any before
  // (for an item whose text changed).
  void AddItemExtent(const QString& text);

 protected:
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void updateGeometries() override;

 private:
  bool IsOnCheckBox(const QPoint& point, QListWidgetItem** item) const;

  int m_nMaxExtent = 0;
  bool pressed_on_check_box_ = false;
  static QString s_strToolTipText;
};
