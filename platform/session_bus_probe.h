#pragma once

#include <QByteArray>

#include <chrono>

namespace uhr {

// What the session bus answered to the calls Qt's accessibility bridge makes on the window's
// thread when the first window is shown (the connection with Hello, NameHasOwner of
// "org.a11y.Bus", the properties of org.a11y.Status), asked here first, all at once.
struct SessionBusAnswer {
    // Every call was answered within the wait; also true where libdbus fails at once by itself
    // (no socket at the address, no address, a transport other than a local socket).
    bool answered = true;
    // The accessibility bus's address, as org.a11y.Bus.GetAddress gave it; empty when the bus
    // has no accessibility service running. (Not handed to Qt 6.4's bridge: given an address,
    // it connects and then stays off.)
    QByteArray accessibilityBus;
    // org.a11y.Status: whether a screen reader or other assistive technology is on.
    bool accessibilityEnabled = false;
    // How long the answers took.
    std::chrono::milliseconds took{0};
};

// Asks the bus at a D-Bus address (DBUS_SESSION_BUS_ADDRESS's form; the first entry counts, as
// for libdbus) and waits at most wait for all of its answers.
[[nodiscard]] SessionBusAnswer AskSessionBus(const QByteArray& address,
                                             std::chrono::milliseconds wait);

} // namespace uhr
