#pragma once

#include "platform/session_bus_probe.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace uhr {

// How long the start waits for the session bus to answer what Qt's accessibility bridge asks.
inline constexpr std::chrono::seconds SessionBusWait{10};
// Slower than this, the bridge (which asks one call after the other on the window's thread)
// would hold the clock back noticeably.
inline constexpr std::chrono::milliseconds SlowSessionBus{1000};
// What the program uses as session bus address where it has none: libdbus fails on it at once,
// where without any address it would start a bus of its own (dbus-launch) that outlives the
// program.
inline constexpr char NoSessionBus[] = "disabled:";
// What Qt's accessibility bridge is given where it must not ask the session bus: it fails at
// once on this address.
inline constexpr char NoAccessibilityBus[] = "unix:path=/nonexistent/at-spi-bus";

// The program's session bus, chosen before Qt starts. address: the value for
// DBUS_SESSION_BUS_ADDRESS, or empty to leave it as it is.
struct SessionBusChoice {
    QByteArray address;
    QString note; // one line for standard error, or none
};

// sessionAddress: DBUS_SESSION_BUS_ADDRESS; runtimeFolder: XDG_RUNTIME_DIR, whose "bus" is the
// user's bus where it is this user's socket (isUsersSocket tells).
[[nodiscard]] SessionBusChoice ChooseSessionBus(const QByteArray& sessionAddress,
                                                const QString& runtimeFolder,
                                                bool (*isUsersSocket)(const QString& path));
// True when path is a socket of this user, not a link.
[[nodiscard]] bool IsUsersSocket(const QString& path);

// What Qt's accessibility bridge gets as AT_SPI_BUS_ADDRESS, from what the session bus
// answered: an address on which it fails at once, to keep it from the session bus, or empty to
// leave it alone (it asks the session bus itself). alwaysOn: QT_LINUX_ACCESSIBILITY_ALWAYS_ON is
// set.
struct AccessibilityChoice {
    QByteArray address;
    QString note; // one line for standard error, or none
};
[[nodiscard]] AccessibilityChoice ChooseAccessibilityBus(const SessionBusAnswer& answer,
                                                         bool alwaysOn);

} // namespace uhr

namespace uhr {

// The two steps in the program's start, on its own environment: the session bus before Qt
// starts (so Qt never starts a bus of its own), which gives the line to tell; and, once this is
// the program to run, that line on standard error and the accessibility bridge's bus before the
// first window is shown.
[[nodiscard]] QString UseTheSessionBusThereIs();
void PrepareTheAccessibilityBridge(const QString& sessionBusNote);

} // namespace uhr
