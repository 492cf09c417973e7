#include "core/world_time.h"

#include "core/rounding.h"
#include "core/time_text.h"

#include <array>
#include <cmath>

namespace uhr {

namespace {

constexpr std::array<Zone, 27> Zones{{
    {"Zeitzonen", 0},    {"Möchengladbach", 0},  {"Samoa", -12},     {"Los Angeles", -9},
    {"New York", -6},    {"New Orleans", -7},    {"Montevideo", -3}, {"Berlin", 0},
    {"Abu Dhabi", 3},    {"Bangkok", 6},         {"Sydney", 9},      {"Hawaii", -11},
    {"Denver", -8},      {"Caracas", -5},        {"Azoren", -2},     {"Athen", 1},
    {"Karachi", 4},      {"Hong Kong", 7},       {"Magadan", 10},    {"Anchorage", -10},
    {"New Orleans", -7}, {"Rio de Janeiro", -4}, {"London", -1},     {"Moskau", 2},
    {"Colombo", 5},      {"Tokio", 8},           {"Fiji", 11},
}};

constexpr double SecondsPerDay = 86400;

} // namespace

std::span<const Zone> ZoneTable() {
    return Zones;
}

std::span<const Zone> ZoneCities() {
    return ZoneTable().subspan(1);
}

std::optional<int> ZoneOffset(std::string_view cityText) {
    std::optional<int> offset;
    for (const Zone& zone : Zones) {
        if (zone.city == cityText) {
            offset = zone.offset;
        }
    }
    return offset;
}

bool OffsetKeyPasses(char16_t code) {
    return code >= 48 && code <= 57;
}

std::string ShiftedTimeText(std::string_view timeText, double hourOffset) {
    const TimeOfDay local = TimeFields(timeText);
    double seconds = local.hour * 3600.0 + local.minute * 60.0 + local.second;
    if (std::isfinite(hourOffset)) {
        // Whole days first (exact in floating point), so a huge offset cannot overflow.
        seconds += std::fmod(hourOffset, 24.0) * 3600.0;
    }
    seconds = std::fmod(RoundHalfEven(seconds), SecondsPerDay);
    if (seconds < 0) {
        seconds += SecondsPerDay;
    }
    const auto total = static_cast<int>(seconds);
    return TimeText({total / 3600, total / 60 % 60, total % 60});
}

} // namespace uhr
