#include "platform/window_flags.h"

#include <QWidget>

#include <windows.h>

namespace uhr {

bool CompositorRuns() {
    return false; // the window's region is what Windows shows
}

// The desktop's composition is always on; nothing changes.
class CompositorWatch::Filter {};

CompositorWatch::CompositorWatch(std::function<void(bool)>) {}

CompositorWatch::~CompositorWatch() = default;

void SetNoCompositorShadow(QWidget&) {
    // a region-shaped window casts no shadow of its own
}

Qt::WindowFlags DesktopWindowFlags() {
    return Qt::Tool | Qt::FramelessWindowHint;
}

bool SetSkipTaskbar(QWidget&) {
    // Qt::Tool gives the window WS_EX_TOOLWINDOW, which the task bar leaves out.
    return false;
}

bool SetKeepAbove(QWidget& window, bool above) {
    if (!window.isWindow()) {
        return false;
    }
    if (!window.isVisible()) {
        window.setWindowFlag(Qt::WindowStaysOnTopHint, above);
        return true;
    }
    const auto handle = reinterpret_cast<HWND>(window.winId());
    return SetWindowPos(handle, above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) != FALSE;
}

bool ActivateAtUsersRequest(QWidget& window) {
    if (!window.isWindow() || !window.isVisible()) {
        return false;
    }
    window.activateWindow();
    return true;
}

void RequestExactSize(QWidget&) {
    // Windows takes a window's size in device pixels as asked.
}

void FlushWindowRequests() {}

} // namespace uhr
