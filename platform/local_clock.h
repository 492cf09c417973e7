#pragma once

#include "platform/services.h"

#include <QtGlobal>

#include <functional>
#include <limits>

namespace uhr {

// The local date and time: the system's clock read at every call, the zone's offset looked up
// only when a new minute has begun. A tick then costs no look at the zone (glibc checks
// /etc/localtime on every local-time conversion), and a change of the zone (a laptop that
// travels, timedatectl set-timezone) shows within a minute. Summer and winter time begin on a
// whole minute, so they show at once.
class LocalClock {
public:
    // Milliseconds since 1970-01-01 00:00 UTC.
    using UtcNow = std::function<qint64()>;
    // Seconds the local time is ahead of UTC at that moment (milliseconds since 1970, UTC).
    using OffsetAt = std::function<int(qint64 utcMilliseconds)>;

    LocalClock(UtcNow utcNow, OffsetAt offsetAt);

    [[nodiscard]] LocalNow now();

private:
    UtcNow utcNow_;
    OffsetAt offsetAt_;
    qint64 minute_ = std::numeric_limits<qint64>::min(); // the UTC minute the offset is for
    int offset_ = 0;
};

// The system's clock and zone.
[[nodiscard]] LocalClock SystemLocalClock();

} // namespace uhr
