#pragma once

#include <QByteArray>

#include <chrono>

namespace uhr {

// Whether the bus at a D-Bus address (DBUS_SESSION_BUS_ADDRESS) answers the first line of the
// handshake within wait. Only local sockets (unix:path=, unix:abstract=) are asked; for any other
// address, and for none, the answer is yes: those are left to libdbus as they are.
[[nodiscard]] bool BusAnswers(const QByteArray& address, std::chrono::milliseconds wait);

} // namespace uhr
