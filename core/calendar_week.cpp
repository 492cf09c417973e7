/*
 * Works out ISO week keys and weekday numbers from calendar dates. YearWeek finds the week through
 * its Thursday and then the year that goes with it, and WeekOfYear cuts the week from that key.
 */
#include "core/calendar_week.h"

namespace uhr {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// The number of the ISO week that holds the day: the week belongs to the year of its Thursday.
int IsoWeekNumber(sys_days day) {
    const std::chrono::weekday weekday{day};
    // iso_encoding runs from 1 for Monday to 7 for Sunday, so this goes back to Monday and on to
    // Thursday.
    const sys_days thursday = day - days{(weekday.iso_encoding() - 1)} + days{3};
    const std::chrono::year year = std::chrono::year_month_day{thursday}.year();
    const sys_days firstOfYear{year / std::chrono::January / 1};
    return static_cast<int>((thursday - firstOfYear).count() / 7) + 1;
}

std::string YearDigits(sys_days day) {
    return std::to_string(static_cast<int>(std::chrono::year_month_day{day}.year()));
}

} // namespace

std::string YearWeek(std::chrono::year_month_day date) {
    sys_days day{date};
    if (std::chrono::weekday{day} == std::chrono::Monday) {
        day += days{1};
    }
    const int week = IsoWeekNumber(day);
    if (week >= 10) {
        // Early January can lie in the old year's last week: 2021-01-01 is in week 53, six days
        // before is 2020, hence "202053".
        return YearDigits(day - days{6}) + std::to_string(week);
    }
    // Late December can lie in week 1: 2024-12-31 plus six days is in 2025, hence "202501".
    return YearDigits(day + days{6}) + "0" + std::to_string(week);
}

std::string WeekOfYear(std::chrono::year_month_day date) {
    const std::string key = YearWeek(date);
    return key.substr(key.size() - 2);
}

int WeekdayIndex(std::chrono::year_month_day date) {
    return static_cast<int>(std::chrono::weekday{sys_days{date}}.iso_encoding()) - 1;
}

} // namespace uhr
