#pragma once

#include <string>
#include <string_view>

namespace uhr {

// A time of day as the program passes it around: "hh:mm:ss", 24-hour clock.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The two-digit fields at characters 1-2, 4-5 and 7-8 of a time text. A field that is missing or
// holds anything but digits counts as 0.
[[nodiscard]] TimeOfDay TimeFields(std::string_view timeText);

// "hh:mm:ss" with two digits each.
[[nodiscard]] std::string TimeText(const TimeOfDay& time);

// "hh:mm" with two digits each.
[[nodiscard]] std::string HourMinuteText(int hour, int minute);

} // namespace uhr
