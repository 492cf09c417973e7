#include "platform/uptime_clock.h"

#include <ctime>

namespace uhr {

std::uint64_t MillisecondsSinceStart() {
    timespec now{};
    // CLOCK_BOOTTIME counts the time spent suspended, as the user expects of "running since".
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0 && clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(now.tv_sec) * 1000U +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000U;
}

} // namespace uhr
