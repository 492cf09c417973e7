#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string_view>

namespace uhr {

// What one of the program's weekly lists holds for an overview of the weeks.
struct WeekListHours {
    int week = 0;                  // from "KW nn"
    std::array<double, 5> hours{}; // Monday to Friday, as the hours column says
};

// A day's hours in a list lie within this bound either side of zero: a day has no more hours.
inline constexpr double MostHoursOfADay = 24;

// Reads a weekly list as the export writes it: eight lines in Windows-1252, each ending in CR LF,
// "KW nn", the header naming the same week, 58 asterisks, and the five day lines "Mon" … "Fre"
// of four tab-separated columns whose hours are written with "." and a blank for the sign of a
// positive value, at most MostHoursOfADay either side of zero. Nothing when the bytes are
// anything else: a list is never guessed at.
[[nodiscard]] std::optional<WeekListHours> ReadWeekList(std::string_view bytes);

// The number of ISO 8601 weeks of a week-numbering year: 52, or 53 when it has a week 53.
[[nodiscard]] int IsoWeeksIn(int year);

// The week-numbering year a list of the week belongs to, from the day its file was last
// written: of that day's calendar year, the one before and the one after, the one whose week of
// that number has its Monday nearest to the day (week 53 only in a year that has one). A list is
// written in its week or soon after, also across New Year; a copy that changes the file's time by
// a few weeks keeps its year. Nothing for a week no year near the day has.
[[nodiscard]] std::optional<int> ListYear(int week, std::chrono::year_month_day written);

// The hours axis of the overview's chart: always HoursAxisTicks ticks from lowest to highest,
// step apart, zero among them.
inline constexpr int HoursAxisTicks = 7;
struct HoursAxis {
    double lowest = 0;
    double highest = 0;
    double step = 0;
};

// The axis that holds the values from lowest (at most zero) to highest with room above the
// highest, with a step of 1, 2 or 5 times a power of ten, at least one hour. Values that are not finite count as zero, and the
// range is bounded whatever comes in.
[[nodiscard]] HoursAxis HoursAxisFor(double lowest, double highest);

} // namespace uhr
