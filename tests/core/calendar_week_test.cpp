/*
 * Checks the text key made of ISO year and week, the two-digit week taken from it, and the weekday
 * number counted from Monday. Chosen dates cover the turn of the year, where the key's year can
 * differ from the calendar year, and a scan over ten years checks the days between.
 */
#include "core/calendar_week.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

using namespace std::chrono;

// A week belongs to the year that holds its Thursday: the week of Monday 29 December 2003 has its
// Thursday on 1 January 2004, hence 200401. The week is padded to two digits but the year is not,
// so year 999 gives a key of five characters.
TEST(YearWeek, IsoWeeksAroundTheTurnOfTheYear) {
    struct Case {
        const char* name;
        year_month_day date;
        const char* key;
    } cases[] = {
        {"Monday in late December belongs to next year", 2003y / December / 29, "200401"},
        {"Sunday before it", 2003y / December / 28, "200352"},
        {"Friday 1 January in week 53", 2010y / January / 1, "200953"},
        {"Sunday 3 January in week 53", 2010y / January / 3, "200953"},
        {"Monday 4 January", 2010y / January / 4, "201001"},
        {"Monday 30 December", 2019y / December / 30, "202001"},
        {"Thursday 31 December in week 53", 2020y / December / 31, "202053"},
        {"Sunday 3 January of the next year", 2021y / January / 3, "202053"},
        {"last single-digit week", 2024y / February / 26, "202409"},
        {"first two-digit week", 2024y / March / 4, "202410"},
        {"Friday 1 January 2027", 2027y / January / 1, "202653"},
        {"Thursday 1 January 2026", 2026y / January / 1, "202601"},
        {"leap day", 2024y / February / 29, "202409"},
        {"mid-year Monday", 2026y / December / 21, "202652"},
        {"year before 1000 keeps its digits", 999y / June / 15, "99924"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(YearWeek(c.date), c.key);
    }
}

TEST(YearWeek, EveryDayOfAWeekHasOneKey) {
    // Scan ten years: the key changes exactly on Mondays and the week counts up by one.
    sys_days day{2019y / December / 30}; // a Monday
    std::string previous = YearWeek(day);
    for (int i = 1; i < 3660; ++i) {
        ++day;
        const std::string key = YearWeek(day);
        if (weekday{day} != Monday) {
            ASSERT_EQ(key, previous) << "at " << i;
            continue;
        }
        // The week starts at position 4 only because the scanned years have four digits.
        const int week = std::stoi(key.substr(4));
        const int before = std::stoi(previous.substr(4));
        // Week 1 may follow either 52 or 53, since ISO years differ in length.
        ASSERT_TRUE(week == before + 1 || (week == 1 && (before == 52 || before == 53)))
            << previous << " -> " << key;
        // Reached on Mondays only, so the other six days compare with their own Monday's key.
        previous = key;
    }
}

TEST(WeekOfYear, LastTwoCharacters) {
    EXPECT_EQ(WeekOfYear(2026y / January / 29), "05");
    EXPECT_EQ(WeekOfYear(2020y / December / 31), "53");
}

TEST(WeekdayIndex, MondayToSunday) {
    // 21 December 2026 is a Monday.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Adding days needs sys_days, as year_month_day has no day arithmetic; i = 6 reaches
        // Sunday 27 December.
        EXPECT_EQ(WeekdayIndex(year_month_day{sys_days{2026y / December / 21} + days{i}}), i);
    }
}

} // namespace
} // namespace uhr
