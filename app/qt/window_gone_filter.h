// Another X client can destroy a program's window without asking it to
// close first (xdotool windowclose, some window managers, the end of a
// session). The toolkit is not told, and the program would go on running
// with no window to close. This filter sees a top-level window's native
// window go and closes the window as its close box would: the workflow
// cleans up and, with its last window, the program ends.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

class WindowGoneFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;
};

// Installs one filter for the application's lifetime.
void CloseWindowsDestroyedFromOutside();
