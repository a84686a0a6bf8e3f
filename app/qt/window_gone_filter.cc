/*
 * Watches the X events the toolkit receives for the destruction of a visible top-level window, and
 * queues a close() for the widget it belonged to.
 */
#include "app/qt/window_gone_filter.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

bool WindowGoneFilter::nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) {
  if (event_type != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks an event another client sent.
  if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
  const auto* gone = static_cast<const xcb_destroy_notify_event_t*>(message);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // internalWinId() only reads the id, where winId() would create a native window for a widget
    // that has none. Hidden widgets are passed over.
    if (widget->internalWinId() != WId(gone->window) || !widget->isVisible()) continue;
    // Later, outside the toolkit's own event handling.
    QMetaObject::invokeMethod(
        widget,
        [window = QPointer<QWidget>(widget)] {
          if (window) window->close();
        },
        Qt::QueuedConnection);
  }
  // The event is only observed; false lets the toolkit handle it as well.
  return false;
}

void CloseWindowsDestroyedFromOutside() {
  static WindowGoneFilter filter;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
}
