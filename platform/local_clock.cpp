#include "platform/local_clock.h"

#include <QDateTime>

#include <utility>

namespace uhr {

namespace {

constexpr qint64 MsPerMinute = 60'000;
constexpr qint64 MsPerDay = 86'400'000;
constexpr qint64 JulianDayOf1970 = 2'440'588;

// Rounded down, also before 1970.
qint64 FloorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

LocalClock::LocalClock(UtcNow utcNow, OffsetAt offsetAt)
    : utcNow_(std::move(utcNow)), offsetAt_(std::move(offsetAt)) {}

LocalNow LocalClock::now() {
    const qint64 utc = utcNow_();
    // Also when the clock was set back: any other minute than the last asks again.
    if (const qint64 minute = FloorDiv(utc, MsPerMinute); minute != minute_) {
        offset_ = offsetAt_(utc);
        minute_ = minute;
    }
    const qint64 local = utc + qint64{offset_} * 1000;
    const qint64 day = FloorDiv(local, MsPerDay);
    return {QDate::fromJulianDay(JulianDayOf1970 + day),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(local - day * MsPerDay)), offset_};
}

LocalClock SystemLocalClock() {
    return LocalClock(&QDateTime::currentMSecsSinceEpoch, [](qint64 utc) {
        // Qt's local time asks the C library, which reads the zone again when it changed.
        return QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime).offsetFromUtc();
    });
}

} // namespace uhr
