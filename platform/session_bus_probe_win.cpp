#include "platform/session_bus_probe.h"

namespace uhr {

// Windows has no session bus: Qt's accessibility goes through UI Automation.
SessionBusAnswer AskSessionBus(const QByteArray&, std::chrono::milliseconds) {
    return {};
}

} // namespace uhr
