#pragma once

#include <QString>

#include <functional>

namespace uhr {

// The window system the program runs on. A desktop clock must place its own window, which
// Wayland does not allow: where Wayland is asked for, or is the session, the program runs through
// XWayland (xcb). xcb, offscreen and minimal are honoured as given; any other platform (eglfs,
// linuxfb, vnc, …) shows no window on the desktop, and runs through xcb where an X display answers.
struct PlatformChoice {
    QString platform;       // for QApplication's -platform; empty: left to Qt
    QString note;           // one line for standard error, or none
    bool noDisplay = false; // there is no X display to run on: the program ends with 1
};

// The line the program ends with when it has no X display.
[[nodiscard]] QString NoDisplayText();

// requested: the value of -platform, else QT_QPA_PLATFORM (one name, or several tried in turn:
// "wayland;xcb"), else empty. x11: the X11 platform's name ("xcb"; empty where there is no X11,
// and then Qt chooses). xAnswers: whether an X display answers, asked only where xcb is chosen.
[[nodiscard]] PlatformChoice ChoosePlatform(const QString& requested, const QString& x11,
                                            const std::function<bool()>& xAnswers);

} // namespace uhr
