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

// Reads a weekly list as the export writes it: eight lines in Windows-1252, each ending in CR LF,
// "KW nn", the header naming the same week, 58 asterisks, and the five day lines "Mon" … "Fre"
// of four tab-separated columns whose hours are written with "." and a blank for the sign of a
// positive value. Nothing when the bytes are anything else: a list is never guessed at.
[[nodiscard]] std::optional<WeekListHours> ReadWeekList(std::string_view bytes);

} // namespace uhr
