#pragma once

#include <array>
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

// The hours axis of the overview's chart: always HoursAxisTicks ticks from lowest to highest,
// step apart, zero among them.
inline constexpr int HoursAxisTicks = 6;
struct HoursAxis {
    double lowest = 0;
    double highest = 0;
    double step = 0;
};

// The axis that holds the values from lowest (at most zero) to highest, with a step of 1, 2 or
// 5 times a power of ten, at least one hour. Values that are not finite count as zero, and the
// range is bounded whatever comes in.
[[nodiscard]] HoursAxis HoursAxisFor(double lowest, double highest);

} // namespace uhr
