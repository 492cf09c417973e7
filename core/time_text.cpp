/*
 * Reads the fields of a time text by fixed position and writes fields back padded to two digits.
 * Neither way checks a range: "25:70:00" reads as hour 25 and minute 70.
 */
#include "core/time_text.h"

#include <cstddef>

namespace uhr {

namespace {

// One bad character voids the whole field: "1x" gives 0, not 1.
int TwoDigits(std::string_view text, std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return 0;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

void AppendTwoDigits(std::string& out, int value) {
    // A negative value gets no zero in front, so -5 stays "-5".
    if (value < 10 && value >= 0) {
        out += '0';
    }
    out += std::to_string(value);
}

} // namespace

TimeOfDay TimeFields(std::string_view timeText) {
    return {TwoDigits(timeText, 0), TwoDigits(timeText, 3), TwoDigits(timeText, 6)};
}

std::string HourMinuteText(int hour, int minute) {
    std::string out;
    AppendTwoDigits(out, hour);
    out += ':';
    AppendTwoDigits(out, minute);
    return out;
}

std::string TimeText(const TimeOfDay& time) {
    std::string out = HourMinuteText(time.hour, time.minute);
    out += ':';
    AppendTwoDigits(out, time.second);
    return out;
}

} // namespace uhr
