/*
 * Pins down how an alarm text becomes a second of the day, between which two ticks it rings, and
 * where the shaking stands after each move. The first two tests run tables: AlarmRings takes the
 * same kind of text as AlarmSecond, with the tick before, if there was one, and the present one,
 * both as seconds counted across days. The last test replays the shaking from relative moves and
 * compares the running sum with ShakeOffsetAfter.
 */
#include "core/alarm.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

constexpr std::int64_t Day = 86400;

// The day may be negative: At(-1, 23, 0, 0) is -86400 + 82800 = -3600, which still has to count as
// 23:00.
std::int64_t At(int day, int h, int m, int s) {
    return day * Day + h * 3600 + m * 60 + s;
}

// The text must be exactly HH:MM:SS and lie within the day. Anything else gives nullopt and not 0,
// because 0 is midnight, a valid alarm.
TEST(AlarmSecond, OnlyFullTimesOfDay) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<int> second;
    } cases[] = {
        {"morning", "07:00:00", 7 * 3600},
        {"midnight", "00:00:00", 0},
        {"last second", "23:59:59", Day - 1},
        {"list's first entry", "kein Wecken", std::nullopt},
        {"box's own text", "Wecker", std::nullopt},
        {"one-digit hour", "7:00:00", std::nullopt},
        {"hour 24", "24:00:00", std::nullopt},
        {"minute 60", "10:60:00", std::nullopt},
        {"trailing blank", "07:00:00 ", std::nullopt},
        {"other separators", "07.00.00", std::nullopt},
        {"sign", "-7:00:00", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlarmSecond(c.text), c.second);
    }
}

// A tick rings if the alarm's second lies after previous and not after now, so a late tick misses
// nothing: 06:59:59 to 07:00:01 rings for 07:00:00. Without a previous tick, or when now is not
// later than it, just the exact second counts; otherwise a clock set back would look like a long
// gap.
TEST(AlarmRings, BetweenTwoTicks) {
    struct Case {
        const char* name;
        const char* alarm;
        std::optional<std::int64_t> previous;
        std::int64_t now;
        bool rings;
    } cases[] = {
        {"exact second", "07:00:00", At(0, 6, 59, 59), At(0, 7, 0, 0), true},
        {"one second early", "07:00:00", At(0, 6, 59, 58), At(0, 6, 59, 59), false},
        {"already rang on the tick before", "07:00:00", At(0, 7, 0, 0), At(0, 7, 0, 1), false},
        {"skipped second", "07:00:00", At(0, 6, 59, 59), At(0, 7, 0, 1), true},
        {"suspended over it", "07:00:00", At(0, 5, 0, 0), At(0, 9, 0, 0), true},
        {"across midnight", "00:00:00", At(0, 23, 59, 59), At(1, 0, 0, 2), true},
        {"just before midnight, late tick", "23:59:59", At(0, 23, 59, 58), At(1, 0, 0, 1), true},
        {"time already past waits", "07:00:00", At(0, 8, 0, 0), At(0, 8, 0, 1), false},
        {"a whole day asleep", "12:00:00", At(0, 13, 0, 0), At(1, 13, 0, 0), true},
        {"first tick rings only exactly", "07:00:00", std::nullopt, At(0, 7, 0, 0), true},
        {"first tick after the time", "07:00:00", std::nullopt, At(0, 7, 0, 1), false},
        {"clock set back", "07:00:00", At(0, 8, 0, 0), At(0, 6, 0, 0), false},
        {"clock set back onto it", "07:00:00", At(0, 8, 0, 0), At(0, 7, 0, 0), true},
        {"two ticks in one second: another time", "07:00:00", At(0, 8, 0, 0), At(0, 8, 0, 0),
         false},
        {"two ticks in one second: another time, just before midnight", "00:00:00",
         At(0, 23, 59, 59), At(0, 23, 59, 59), false},
        {"two ticks in one second: its own second", "07:00:00", At(0, 7, 0, 0), At(0, 7, 0, 0),
         true},
        {"no time of day never rings", "Wecker", At(0, 0, 0, 0), At(3, 0, 0, 0), false},
        {"negative moments", "23:00:00", At(-1, 22, 59, 59), At(-1, 23, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlarmRings(c.alarm, c.previous, c.now), c.rings);
    }
}

} // namespace
} // namespace uhr

namespace uhr {
namespace {

TEST(ShakeOffsetAfter, ElevenAmplitudesTenTimesEach) {
    // Replaying the relative moves gives the offsets: down, right, up, left by the amplitude.
    int left = 0;
    int top = 0;
    int amplitudeCount = 0;
    for (int a = 40; a >= 0; a -= 4, ++amplitudeCount) {
        for (int repeat = 0; repeat < 10; ++repeat) {
            // Forty moves belong to an amplitude and four to a repeat: amplitude 36 in its third
            // repeat starts at 1 * 40 + 2 * 4 = 48.
            const int base = (40 - a) / 4 * 40 + repeat * 4;
            top += a;
            EXPECT_EQ(ShakeOffsetAfter(base).top, top);
            left += a;
            EXPECT_EQ(ShakeOffsetAfter(base + 1).left, left);
            top -= a;
            EXPECT_EQ(ShakeOffsetAfter(base + 2).top, top);
            left -= a;
            EXPECT_EQ(ShakeOffsetAfter(base + 3).left, left);
        }
    }
    EXPECT_EQ(amplitudeCount, 11);
    EXPECT_EQ(ShakeOffsetAfter(0).top, 40);
    // The four moves of a repeat cancel out, so the shaking has to end where it began.
    const ShakeOffset last = ShakeOffsetAfter(ShakeMoveCount - 1);
    EXPECT_EQ(last.left, 0);
    EXPECT_EQ(last.top, 0);
    // the last forty moves are by 0
    for (int i = ShakeMoveCount - 40; i < ShakeMoveCount; ++i) {
        EXPECT_EQ(ShakeOffsetAfter(i).left, 0);
        EXPECT_EQ(ShakeOffsetAfter(i).top, 0);
    }
}

} // namespace
} // namespace uhr
