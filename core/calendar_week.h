#pragma once

#include <chrono>
#include <string>

namespace uhr {

// The ISO 8601 week of a date as "YYYYWW": the week-numbering year and the two-digit week.
[[nodiscard]] std::string YearWeek(std::chrono::year_month_day date);

// The last two characters of YearWeek: what every caller shows ("05", "53").
[[nodiscard]] std::string WeekOfYear(std::chrono::year_month_day date);

// Monday 0 ... Sunday 6.
[[nodiscard]] int WeekdayIndex(std::chrono::year_month_day date);

} // namespace uhr
