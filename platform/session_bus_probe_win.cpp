/*
 * Answers yes at once, whatever the address or the wait.
 */
#include "platform/session_bus_probe.h"

namespace uhr {

bool BusAnswers(const QByteArray&, std::chrono::milliseconds) {
    return true;
}

} // namespace uhr
