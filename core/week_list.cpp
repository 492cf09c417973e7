#include "core/week_list.h"

#include "core/calendar_week.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace uhr {

namespace {

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
}

// Far beyond a week's hours, and small enough that every step of the axis is exact.
constexpr double AxisLimit = 1e6;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "KW nn" with two digits.
std::optional<int> WeekOf(std::string_view caption) {
    if (caption.size() != 5 || caption.substr(0, 3) != "KW " || !IsDigit(caption[3]) ||
        !IsDigit(caption[4])) {
        return std::nullopt;
    }
    const int week = (caption[3] - '0') * 10 + (caption[4] - '0');
    return week >= 1 && week <= 53 ? std::optional<int>(week) : std::nullopt;
}

// The hours column: a blank or "-", then digits, at most one "." and digits; at least one digit.
std::optional<double> HoursOf(std::string_view text) {
    if (text.size() < 2 || (text[0] != ' ' && text[0] != '-')) {
        return std::nullopt;
    }
    const bool negative = text[0] == '-';
    double value = 0;
    double scale = 0; // 0 before the point, else the weight of the next digit
    bool digits = false;
    for (const char c : text.substr(1)) {
        if (c == '.' && scale == 0) {
            scale = 0.1;
        } else if (IsDigit(c)) {
            digits = true;
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else {
            return std::nullopt;
        }
    }
    // Beyond what a day holds (also what overflowed to infinity) no list of ours says.
    if (!digits || !(value <= MostHoursOfADay)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<WeekListHours> ReadWeekList(std::string_view bytes) {
    constexpr std::array<std::string_view, 5> Days{"Mon", "Die", "Mit", "Don", "Fre"};
    std::vector<std::string_view> lines = Split(bytes, "\r\n");
    // Eight lines, each ended: the text after the last CR LF is empty.
    if (lines.size() != 9 || !lines.back().empty()) {
        return std::nullopt;
    }
    const std::optional<int> week = WeekOf(lines[0]);
    if (!week) {
        return std::nullopt;
    }
    const std::string header =
        std::string("Tag\t[h]\tKostentr\xe4ger\tT\xe4tigkeit\t") + std::string(lines[0]);
    if (lines[1] != header || lines[2] != std::string(58, '*')) {
        return std::nullopt;
    }
    WeekListHours list;
    list.week = *week;
    for (std::size_t i = 0; i < Days.size(); ++i) {
        const std::vector<std::string_view> columns = Split(lines[3 + i], "\t");
        if (columns.size() != 4 || columns[0] != Days[i]) {
            return std::nullopt;
        }
        const std::optional<double> hours = HoursOf(columns[1]);
        if (!hours) {
            return std::nullopt;
        }
        list.hours[i] = *hours;
    }
    return list;
}

namespace {

using std::chrono::sys_days;

// The Monday of week 1: the week that holds 4 January.
sys_days FirstMonday(int year) {
    const sys_days fourth{std::chrono::year{year} / std::chrono::January / 4};
    return fourth - std::chrono::days{WeekdayIndex(std::chrono::year_month_day{fourth})};
}

} // namespace

int IsoWeeksIn(int year) {
    // 28 December always lies in the year's last week.
    return WeekOfYear(std::chrono::year{year} / std::chrono::December / 28) == "53" ? 53 : 52;
}

std::optional<int> ListYear(int week, std::chrono::year_month_day written) {
    if (!written.ok() || week < 1 || week > 53) {
        return std::nullopt;
    }
    const int year = static_cast<int>(written.year());
    const sys_days day{written};
    std::optional<int> nearest;
    std::chrono::days distance{};
    for (const int candidate : {year - 1, year, year + 1}) {
        if (week > IsoWeeksIn(candidate)) {
            continue;
        }
        const sys_days monday = FirstMonday(candidate) + std::chrono::weeks{week - 1};
        const std::chrono::days apart = std::chrono::abs(day - monday);
        // An exact tie goes to the earlier year: a list is more often written late than early.
        if (!nearest || apart < distance) {
            nearest = candidate;
            distance = apart;
        }
    }
    return nearest;
}

HoursAxis HoursAxisFor(double lowest, double highest) {
    auto bounded = [](double value) {
        return std::isfinite(value) ? std::clamp(value, -AxisLimit, AxisLimit) : 0.0;
    };
    const double low = std::min(0.0, bounded(lowest));
    const double high = std::max(0.0, bounded(highest));
    constexpr int Intervals = HoursAxisTicks - 1;
    HoursAxis axis;
    // 1, 2, 5, 10, 20 … hours: the first step whose ticks reach from low to above high, so
    // that the highest bar and the target never run along the top.
    double power = 1;
    for (int i = 0; i < 3 * 8; ++i) {
        constexpr std::array<double, 3> Factors{1, 2, 5};
        axis.step = Factors[static_cast<std::size_t>(i % 3)] * power;
        axis.lowest = std::floor(low / axis.step) * axis.step;
        axis.highest = axis.lowest + Intervals * axis.step;
        if (axis.highest > high) {
            break;
        }
        if (i % 3 == 2) {
            power *= 10;
        }
    }
    return axis;
}

} // namespace uhr
