#include "core/world_time.h"

#include "core/rounding.h"
#include "core/time_text.h"

#include <array>
#include <cmath>
#include <utility>

namespace uhr {

namespace {

// The offsets are standard times against German standard time (UTC+1); each city's zone is
// the one that kept that standard time, or the city's own zone where it has moved since.
constexpr std::array<Zone, 27> Zones{{
    {"Zeitzonen", 0, ""},
    {"Möchengladbach", 0, "Europe/Berlin"},
    {"Samoa", -12, "Pacific/Pago_Pago"}, // east of the date line, not Apia
    {"Los Angeles", -9, "America/Los_Angeles"},
    {"New York", -6, "America/New_York"},
    {"New Orleans", -7, "America/Chicago"},
    {"Montevideo", -3, "America/Montevideo"},
    {"Berlin", 0, "Europe/Berlin"},
    {"Abu Dhabi", 3, "Asia/Dubai"},
    {"Bangkok", 6, "Asia/Bangkok"},
    {"Sydney", 9, "Australia/Sydney"},
    {"Hawaii", -11, "Pacific/Honolulu"},
    {"Denver", -8, "America/Denver"},
    {"Caracas", -5, "America/Caracas"},
    {"Azoren", -2, "Atlantic/Azores"},
    {"Athen", 1, "Europe/Athens"},
    {"Karachi", 4, "Asia/Karachi"},
    {"Hong Kong", 7, "Asia/Hong_Kong"},
    {"Magadan", 10, "Asia/Magadan"},
    {"Anchorage", -10, "America/Anchorage"},
    {"New Orleans", -7, "America/Chicago"},
    {"Rio de Janeiro", -4, "America/Sao_Paulo"},
    {"London", -1, "Europe/London"},
    {"Moskau", 2, "Europe/Moscow"},
    {"Colombo", 5, "Asia/Colombo"},
    {"Tokio", 8, "Asia/Tokyo"},
    {"Fiji", 11, "Pacific/Fiji"},
}};

constexpr double SecondsPerDay = 86400;

} // namespace

std::span<const Zone> ZoneTable() {
    return Zones;
}

std::span<const Zone> ZoneCities() {
    return ZoneTable().subspan(1);
}

const Zone* ZoneRow(std::string_view cityText) {
    const Zone* row = nullptr;
    for (const Zone& zone : Zones) {
        if (zone.city == cityText) {
            row = &zone;
        }
    }
    return row;
}

std::optional<int> ZoneOffset(std::string_view cityText) {
    const Zone* row = ZoneRow(cityText);
    return row != nullptr ? std::optional<int>(row->offset) : std::nullopt;
}

std::string OffsetText(std::int64_t seconds, const NumberFormat& format) {
    if (seconds % 3600 == 0) {
        return std::to_string(seconds / 3600);
    }
    return NumberText(static_cast<double>(seconds) / 3600, format);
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

HandTime HandTimeFor(std::string_view timeText, double hourOffset) {
    const double whole = std::floor(hourOffset);
    if (whole == hourOffset || !std::isfinite(hourOffset)) {
        return {std::string(timeText), hourOffset};
    }
    // The part of an hour, from 0 up to 1, moves the minutes (and the hour where it carries). A
    // carry past midnight stays in the hour index, so the hand is computed as for a whole-hour
    // zone at the same time.
    std::string shifted = ShiftedTimeText(timeText, hourOffset - whole);
    const bool pastMidnight = TimeFields(shifted).hour < TimeFields(timeText).hour;
    return {std::move(shifted), pastMidnight ? whole + 24 : whole};
}

} // namespace uhr
