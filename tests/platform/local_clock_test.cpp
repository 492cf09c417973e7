/*
 * Drives LocalClock with a made-up UTC time and zone offset, so that day boundaries, zone changes
 * and summer time can be replayed to the millisecond. Each test sets the time in a FakeSystem,
 * reads now() and compares date, time or offset. The clock is expected to keep an offset for the
 * running UTC minute and ask again in another one, which is why several tests take many readings
 * from a single clock. The last test uses the machine's real time and zone instead.
 */
#include "platform/local_clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace uhr {
namespace {

qint64 Utc(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc())
        .toMSecsSinceEpoch();
}

// A clock whose UTC time and zone the test sets, counting how often the zone is asked.
struct FakeSystem {
    qint64 utc = 0;
    int asked = 0;
    std::function<int(qint64)> offset = [](qint64) { return 0; };

    // The lambdas hold this, so the FakeSystem must outlive the clock and stay where it is. They
    // read utc and offset at each call, which lets a test change either after the clock is made.
    LocalClock clock() {
        return LocalClock([this] { return utc; },
                          [this](qint64 at) {
                              ++asked;
                              return offset(at);
                          });
    }
};

struct Reading {
    const char* name;
    qint64 utc;
    int offset;
    QDate date;
    QTime time;
};

TEST(LocalClock, IsUtcShiftedByTheZone) {
    // The shift may carry into the next or previous day: 23:30 UTC on 31 December plus 3600 s is
    // 00:30 on 1 January 2027. The value -1 needs division that rounds down; rounding toward zero
    // would put it on 1 January 1970.
    const Reading rows[] = {
        {"ahead of UTC", Utc(2026, 12, 22, 9, 20, 33, 250), 3600, QDate(2026, 12, 22),
         QTime(10, 20, 33, 250)},
        {"past local midnight", Utc(2026, 12, 31, 23, 30, 0), 3600, QDate(2027, 1, 1),
         QTime(0, 30, 0)},
        {"behind UTC, the day before", Utc(2026, 3, 1, 3, 0, 0), -5 * 3600, QDate(2026, 2, 28),
         QTime(22, 0, 0)},
        {"a quarter-hour zone", Utc(2026, 6, 1, 0, 0, 0), 5 * 3600 + 45 * 60, QDate(2026, 6, 1),
         QTime(5, 45, 0)},
        {"the last millisecond of a day", Utc(2026, 6, 1, 21, 59, 59, 999), 7200, QDate(2026, 6, 1),
         QTime(23, 59, 59, 999)},
        {"before 1970", -1, 0, QDate(1969, 12, 31), QTime(23, 59, 59, 999)},
    };
    for (const Reading& row : rows) {
        SCOPED_TRACE(row.name);
        FakeSystem system;
        system.utc = row.utc;
        system.offset = [&row](qint64) { return row.offset; };
        LocalClock clock = system.clock();
        const LocalNow now = clock.now();
        EXPECT_EQ(now.date, row.date);
        EXPECT_EQ(now.time, row.time);
        EXPECT_EQ(now.offsetFromUtc, row.offset);
    }
}

TEST(LocalClock, AsksTheZoneOnceAMinute) {
    FakeSystem system;
    system.utc = Utc(2026, 12, 22, 10, 20, 30);
    LocalClock clock = system.clock();
    // two readings a tick, as the clock's timer makes them, for two minutes
    for (int tick = 0; tick < 120; ++tick) {
        (void)clock.now();
        (void)clock.now();
        // Advancing after the readings puts the last pair at 119 s past the start, not 120.
        system.utc += 1000;
    }
    // 10:20:30 to 10:22:29: three minutes begun
    EXPECT_EQ(system.asked, 3);
}

TEST(LocalClock, ShowsANewZoneWithinAMinute) {
    FakeSystem system;
    const qint64 start = Utc(2026, 12, 22, 10, 20, 5);
    system.utc = start;
    system.offset = [](qint64) { return 3600; }; // Berlin
    LocalClock clock = system.clock();
    EXPECT_EQ(clock.now().time, QTime(11, 20, 5));
    // the laptop lands in New York at 10:20:20 UTC
    system.offset = [](qint64) { return -5 * 3600; };
    std::vector<QTime> seen;
    // Starts 15 s after the first reading, at 10:20:20, still inside the minute whose offset was
    // already fetched. The 61 readings end at 10:21:20.
    for (system.utc = start + 15'000; system.utc <= start + 75'000; system.utc += 1000) {
        seen.push_back(clock.now().time);
    }
    // at the latest with the next minute: 10:21:00 UTC is 05:21:00 there
    EXPECT_EQ(seen.back(), QTime(5, 21, 20));
    const auto first = std::find(seen.begin(), seen.end(), QTime(5, 21, 0));
    ASSERT_NE(first, seen.end()) << "the new zone did not show within a minute";
    // An exact index also pins the other side: the 40 readings before it still show the old zone,
    // since the offset is not asked for again within a minute.
    EXPECT_EQ(first - seen.begin(), 40); // 10:20:20 + 40 s
}

TEST(LocalClock, SummerTimeBeginsOnTheSecond) {
    // Europe: 2027-03-28 01:00 UTC, from +1 h to +2 h
    const qint64 change = Utc(2027, 3, 28, 1, 0, 0);
    FakeSystem system;
    system.offset = [change](qint64 at) { return at < change ? 3600 : 7200; };
    LocalClock clock = system.clock();
    // The order of the rows matters, as one clock reads them all. Setting back goes from 01:00:01
    // UTC to 00:00:00 UTC, where the offset must be 3600 again; a clock that asked only when time
    // moved on would show 02:00:00.
    const struct {
        const char* name;
        qint64 utc;
        QTime shown;
    } rows[] = {
        {"a minute before", change - 60'000, QTime(1, 59, 0)},
        {"the last second of winter time", change - 1000, QTime(1, 59, 59)},
        {"the first of summer time", change, QTime(3, 0, 0)},
        {"a second later", change + 1000, QTime(3, 0, 1)},
        {"the clock set back an hour", change - 3'600'000, QTime(1, 0, 0)},
        {"and forward again", change + 500, QTime(3, 0, 0, 500)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        system.utc = row.utc;
        EXPECT_EQ(clock.now().time, row.shown);
    }
}

TEST(LocalClock, TheHourWinterTimeRepeatsHasItsOwnOffset) {
    // Europe: 2026-10-25 01:00 UTC, from +2 h back to +1 h; 02:30 comes twice
    const qint64 change = Utc(2026, 10, 25, 1, 0, 0);
    FakeSystem system;
    system.offset = [change](qint64 at) { return at < change ? 7200 : 3600; };
    LocalClock clock = system.clock();
    // Half an hour either side of the change: 00:30 UTC plus 2 h and 01:30 UTC plus 1 h both read
    // 02:30, so only offsetFromUtc tells the two moments apart.
    system.utc = change - 1'800'000;
    const LocalNow first = clock.now();
    system.utc = change + 1'800'000;
    const LocalNow second = clock.now();
    EXPECT_EQ(first.time, QTime(2, 30, 0));
    EXPECT_EQ(second.time, QTime(2, 30, 0));
    EXPECT_EQ(first.offsetFromUtc, 7200);
    EXPECT_EQ(second.offsetFromUtc, 3600);
}

TEST(LocalClock, SystemClockAgreesWithQtsLocalTime) {
    // The real services: the same moment as Qt's own local time, whatever this machine's zone.
    LocalClock clock = SystemLocalClock();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDateTime before = QDateTime::currentDateTime();
        const LocalNow now = clock.now();
        const QDateTime after = QDateTime::currentDateTime();
        if (before.date() != after.date() || before.offsetFromUtc() != after.offsetFromUtc()) {
            continue; // read across midnight or a change of the zone: once more
        }
        // QDateTime compares moments, so the reading is given its offset before it is held against
        // the two Qt readings around it. Equality is allowed, as all three may fall in the same
        // millisecond.
        const QDateTime read(now.date, now.time, Qt::OffsetFromUTC, before.offsetFromUtc());
        EXPECT_GE(read, before);
        EXPECT_LE(read, after);
        EXPECT_EQ(now.offsetFromUtc, before.offsetFromUtc());
        return;
    }
    // Reached only when all three attempts were skipped; a completed comparison returns from the
    // loop.
    FAIL() << "the zone or the date kept changing";
}

} // namespace
} // namespace uhr
