#pragma once

#include <Qt>

#include <functional>
#include <memory>

class QWidget;

namespace uhr {

// The flags of a borderless desktop window without a task-bar entry. On X11 an ordinary window:
// Qt makes a tool window a transient of the program's hidden leader window, and some window
// managers (xfwm4) then stack it with the program's other windows instead of above all; the
// task bar leaves it out by SetSkipTaskbar. On Windows a tool window, which the task bar leaves
// out by itself.
[[nodiscard]] Qt::WindowFlags DesktopWindowFlags();

// True when a compositing manager runs on the screen (X11: _NET_WM_CM_S<screen> has an owner), so
// that a window with an alpha channel shows its transparent pixels as transparent. False
// elsewhere.
[[nodiscard]] bool CompositorRuns();

// Calls back, in a later turn of the event loop, when a compositing manager starts or ends on the
// screen (X11: the owner of _NET_WM_CM_S<screen> changes, as the XFixes extension reports it), so
// that a window can be made again with or without an alpha channel. Elsewhere it never calls.
class CompositorWatch {
public:
    explicit CompositorWatch(std::function<void(bool runs)> changed);
    ~CompositorWatch();
    CompositorWatch(const CompositorWatch&) = delete;
    CompositorWatch& operator=(const CompositorWatch&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

// Asks compositing managers to cast no shadow of their own under a top-level window: compton and
// picom draw it from the window's rectangle, a dark square around a round window. X11:
// _COMPTON_SHADOW = 0 on the window and, as picom reads it from the outermost window only, on
// every frame a window manager puts the window into. Call it before the window is shown.
// Elsewhere it does nothing.
void SetNoCompositorShadow(QWidget& window);

// Leaves a top-level window out of task bars and pagers. On X11 it sets
// _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER: on a hidden window in its
// _NET_WM_STATE property, which the window manager reads when the window is shown; on a shown one
// by a request to the window manager. A window manager drops the states of a window that is
// hidden, so call it before every show() (or after it). When Qt::WindowStaysOnTopHint changed
// while the window was hidden, Qt builds a new native window at show() and the states set before
// are lost: call it after that show(). Elsewhere it does nothing (on Windows Qt::Tool already
// keeps the window off the task bar). True when the window was changed or the request was sent.
bool SetSkipTaskbar(QWidget& window);

// Keeps a top-level window above all others, or no longer, without hiding it (changing
// Qt::WindowStaysOnTopHint on a shown window makes Qt hide it and build a new native window).
// X11: _NET_WM_STATE_ABOVE, in the property of a hidden window (call it before every show(), as
// above) or by a request to the window manager for a shown one; a hidden window that has
// Qt::WindowStaysOnTopHint loses the flag when above is false, since Qt would put the state back
// at show(). Windows: SetWindowPos on a shown window, the Qt flag on a hidden one. Elsewhere
// (offscreen, Wayland) it does nothing. True when the window was changed or the request was sent.
bool SetKeepAbove(QWidget& window, bool above);

// Asks the window manager to make a shown top-level window the active one, with the keyboard
// focus, as a task bar does at the user's request: X11 _NET_ACTIVE_WINDOW with source 2 and the X
// server's time of the request (found by a change of a property of the window's own, answered
// in the event loop; nothing waits for it). For a window the user asked for from outside, such
// as the clock when the program is started again. Elsewhere it does nothing. True when the
// request is under way.
bool ActivateAtUsersRequest(QWidget& window);

// Asks again for the size of a shown top-level window whose minimum and maximum are its size
// (QWidget::setFixedSize), exactly in device pixels. At a fractional scale Qt writes a resize
// increment of one logical pixel into X11's WM_NORMAL_HINTS (two device pixels at 1.75, with a
// base of -2), and a window manager (openbox) rounds an odd size down to it: the hints are
// written again without increment and base, and the size is asked for once more. Call it after
// each change of the size. Elsewhere, and on a hidden window, it does nothing.
void RequestExactSize(QWidget& window);

// Sends the requests made so far (a window shown, moved) to the window system at once, so a window
// appears before the program goes on with slower work. Does nothing where requests are not queued.
void FlushWindowRequests();

} // namespace uhr
