#pragma once

#include <QDate>

#include <chrono>

namespace uhr {

// A Qt date as the core's calendar computations take it.
[[nodiscard]] inline std::chrono::year_month_day Ymd(const QDate& date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

} // namespace uhr
