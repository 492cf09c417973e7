/*
 * Takes the uptime from GetTickCount64, which typically advances in steps of 10 to 16
 * milliseconds.
 */
#include "platform/uptime_clock.h"

#include <windows.h>

namespace uhr {

std::uint64_t MillisecondsSinceStart() {
    return static_cast<std::uint64_t>(GetTickCount64());
}

} // namespace uhr
