/*
 * Turns an alarm text into a second of the day and tests whether that second was reached between
 * two moments, both counted in seconds. The interval leaves out the previous moment and includes
 * the present one, so advancing checks that hand each now on as the next previous neither miss an
 * alarm nor repeat it. Separately, it computes the offsets of a shake that weakens as it goes on.
 */
#include "core/alarm.h"

namespace uhr {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

std::optional<int> Field(std::string_view text, std::size_t at, int limit) {
    const char tens = text[at];
    const char ones = text[at + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') {
        return std::nullopt;
    }
    const int value = (tens - '0') * 10 + (ones - '0');
    if (value >= limit) {
        return std::nullopt;
    }
    return value;
}

std::int64_t SecondOfDay(std::int64_t moment) {
    const std::int64_t second = moment % SecondsPerDay;
    // The remainder of a negative moment is negative in C++, so -1 becomes 86399.
    return second < 0 ? second + SecondsPerDay : second;
}

} // namespace

std::optional<int> AlarmSecond(std::string_view alarmText) {
    // The length must be checked first, because Field() reads two characters without testing the
    // bounds.
    if (alarmText.size() != 8 || alarmText[2] != ':' || alarmText[5] != ':') {
        return std::nullopt;
    }
    const auto hour = Field(alarmText, 0, 24);
    const auto minute = Field(alarmText, 3, 60);
    const auto second = Field(alarmText, 6, 60);
    if (!hour || !minute || !second) {
        return std::nullopt;
    }
    return *hour * 3600 + *minute * 60 + *second;
}

bool AlarmRings(std::string_view alarmText, std::optional<std::int64_t> previous,
                std::int64_t now) {
    const std::optional<int> alarm = AlarmSecond(alarmText);
    if (!alarm) {
        return false;
    }
    // With no earlier moment, or when time stood still or went back, only an exact match rings.
    if (!previous || *previous >= now) {
        return SecondOfDay(now) == *alarm;
    }
    if (now - *previous >= SecondsPerDay) {
        return true; // a whole day went by: every time of day has passed
    }
    const std::int64_t from = SecondOfDay(*previous);
    const std::int64_t to = SecondOfDay(now);
    if (from < to) {
        return *alarm > from && *alarm <= to;
    }
    // Going from 86398 to 1, an alarm at 0 rings because 0 <= 1.
    return *alarm > from || *alarm <= to; // across midnight
}

} // namespace uhr

namespace uhr {

ShakeOffset ShakeOffsetAfter(int move) {
    if (move < 0 || move >= ShakeMoveCount) {
        return {};
    }
    // Integer division steps the amplitude down: 40 for moves 0 to 39, then 36 for the next forty.
    const int amplitude = 40 - 4 * (move / 40);
    switch (move % 4) {
    case 0:
        return {0, amplitude}; // down
    case 1:
        return {amplitude, amplitude}; // right
    case 2:
        return {amplitude, 0}; // up
    default:
        return {0, 0}; // left
    }
}

} // namespace uhr
