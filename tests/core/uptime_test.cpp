/*
 * Checks how a count of milliseconds becomes whole hours and minutes, and how these give German
 * texts and the moment the computer was switched on. UptimeFromMilliseconds comes first in each
 * test, as the other functions take its Uptime. The moment is the clock time minus that rounded
 * uptime, with a count of days when it lies before today's midnight.
 */
#include "core/uptime.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

using namespace std::chrono;

// Minutes are rounded first and split into hours after, so 3,580,000 ms, 59.67 minutes, become 1 h
// 0 min and not 60 minutes. Exact halves go to the even minute: 150,000 ms give 2 and 210,000 ms
// give 4.
TEST(UptimeFromMilliseconds, RoundsToWholeMinutes) {
    struct Case {
        const char* name;
        std::uint64_t ms;
        std::int32_t hours, minutes;
    } cases[] = {
        {"2 h 5 min 10 s", 7'510'000, 2, 5},
        {"59 min 40 s rounds up to the hour", 3'580'000, 1, 0},
        {"29 min 40 s", 1'780'000, 0, 30},
        {"2.5 minutes to even", 150'000, 0, 2},
        {"3.5 minutes to even", 210'000, 0, 4},
        {"zero", 0, 0, 0},
        {"beyond 49.7 days, no wrap", 4'294'967'296ull + 60'000, 1193, 4},
        {"a year", 365ull * 24 * 3600 * 1000, 8760, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Uptime u = UptimeFromMilliseconds(c.ms);
        EXPECT_EQ(u.pc_ms, c.ms);
        EXPECT_EQ(u.pc_h, c.hours);
        EXPECT_EQ(u.pc_min, c.minutes);
    }
    // The largest count saturates the hours instead of overflowing.
    const Uptime most = UptimeFromMilliseconds(UINT64_MAX);
    EXPECT_EQ(most.pc_h, INT32_MAX);
    EXPECT_GE(most.pc_min, 0);
    EXPECT_LT(most.pc_min, 60);
}

TEST(UptimeText, HelpLineAndMessage) {
    const Uptime u = UptimeFromMilliseconds(7'510'000);
    EXPECT_EQ(UptimeText(u), "Ihr Computer läuft seit: 2 Stunde(n) und 5 Minuten.");
    EXPECT_EQ(UptimeMessage(u), "Ihr System laeuft seit: 2 Stunde(n) und 5 Minuten.");
}

// The seconds of the clock text are dropped, so 14:30:59 with no uptime stays 14:30. Midnight
// itself still counts as today: 01:00 minus 60 minutes is "heute um 00:00".
TEST(SwitchOnText, Today) {
    struct Case {
        const char* name;
        const char* now;
        std::uint64_t ms;
        const char* text;
    } cases[] = {
        {"simple", "10:20:33", 7'510'000,
         "zur Info: Der PC wurde heute um 08:15 Uhr eingeschaltet"},
        {"minute borrow", "09:05:00", 70 * 60'000,
         "zur Info: Der PC wurde heute um 07:55 Uhr eingeschaltet"},
        {"just started", "14:30:59", 0, "zur Info: Der PC wurde heute um 14:30 Uhr eingeschaltet"},
        {"at midnight", "01:00:00", 60 * 60'000,
         "zur Info: Der PC wurde heute um 00:00 Uhr eingeschaltet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SwitchOnText(c.now, UptimeFromMilliseconds(c.ms)), c.text);
    }
}

TEST(SwitchOnText, BeforeTodaysMidnight) {
    const auto today = 2026y / December / 22;
    struct Case {
        const char* name;
        const char* now;
        std::uint64_t minutes;
        const char* text;
    } cases[] = {
        {"one minute before midnight", "00:10:00", 11,
         "zur Info: Der PC wurde gestern um 23:59 Uhr eingeschaltet"},
        {"yesterday morning", "08:00:00", 24 * 60,
         "zur Info: Der PC wurde gestern um 08:00 Uhr eingeschaltet"},
        {"the day before yesterday", "08:00:00", 24 * 60 + 9 * 60,
         "zur Info: Der PC wurde am 20.12.2026 um 23:00 Uhr eingeschaltet"},
        {"a month back", "08:00:00", 30 * 24 * 60,
         "zur Info: Der PC wurde am 22.11.2026 um 08:00 Uhr eingeschaltet"},
        {"sixty days", "12:00:00", 60 * 24 * 60 + 13 * 60,
         "zur Info: Der PC wurde am 22.10.2026 um 23:00 Uhr eingeschaltet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last row makes 87,180 minutes, or 5,230,800,000 ms, which needs the 64-bit count.
        const Uptime u = UptimeFromMilliseconds(c.minutes * 60'000);
        EXPECT_EQ(SwitchOnText(c.now, u, today), c.text);
    }
    // Without today's date earlier days are counted.
    EXPECT_EQ(SwitchOnText("08:00:00", UptimeFromMilliseconds((24 * 60 + 9 * 60) * 60'000ull)),
              "zur Info: Der PC wurde vor 2 Tagen um 23:00 Uhr eingeschaltet");
}

TEST(SwitchOnTime, HoursAndMinutesStayInTheDay) {
    // Steps of 7 reach every minute of the hour, since 7 and 60 share no factor, over three days
    // of uptime.
    for (std::uint64_t minutes = 0; minutes < 3 * 24 * 60; minutes += 7) {
        const SwitchOn on = SwitchOnTime("13:37:00", UptimeFromMilliseconds(minutes * 60'000));
        ASSERT_GE(on.hour, 0);
        ASSERT_LT(on.hour, 24);
        ASSERT_GE(on.minute, 0);
        ASSERT_LT(on.minute, 60);
        // switch-on moment plus uptime is now
        const std::int64_t back = on.daysAgo * 24 * 60 - on.hour * 60 - on.minute + 13 * 60 + 37;
        // 13:37 is minute 817 of the day. An uptime of 819 minutes gives 23:58 one day ago, and
        // 1440 - 1438 + 817 is 819 again.
        ASSERT_EQ(back, static_cast<std::int64_t>(minutes));
    }
}

} // namespace
} // namespace uhr
