#pragma once

#include "core/number_text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace uhr {

// A city of the world-time list: its zone in the time-zone database, and the offset in whole
// hours from German standard time that stands in for the zone where the database lacks it.
struct Zone {
    std::string_view city; // UTF-8
    int offset;
    std::string_view zoneId; // IANA id; empty for the box's initial text, which is no city
};

// The 27 rows in lookup order; row 0 is the city box's initial text "Zeitzonen".
[[nodiscard]] std::span<const Zone> ZoneTable();

// The cities of the city box's list: every row but the first, in order.
[[nodiscard]] std::span<const Zone> ZoneCities();

// The offset the lookup writes for a city text (exact, case-sensitive match; the last matching
// row wins), or nothing when no row matches.
[[nodiscard]] std::optional<int> ZoneOffset(std::string_view cityText);

// The last row whose city is the text (exact, case-sensitive), or null when none is.
[[nodiscard]] const Zone* ZoneRow(std::string_view cityText);

// A city's offset from the local time as the offset field holds it: hours, whole ones as
// integers ("7", "-5"), parts of an hour with the user's decimal separator ("4,5", "-9,75").
[[nodiscard]] std::string OffsetText(std::int64_t seconds, const NumberFormat& format);

// Key filter of the offset field: only the digits 0-9 pass.
[[nodiscard]] bool OffsetKeyPasses(char16_t code);

// The local time text shifted by hourOffset hours, rounded to the second and brought into one
// day ("02:00:00" with -6 gives "20:00:00"). A non-finite offset counts as 0.
[[nodiscard]] std::string ShiftedTimeText(std::string_view timeText, double hourOffset);

// What the hands are drawn from for an hour offset: a part of an hour shifts the time text, so
// the minute hand shows it too; the whole hours stay the hour hand's offset. A whole-hour
// offset passes unchanged.
struct HandTime {
    std::string timeText;
    double hourOffset;
};
[[nodiscard]] HandTime HandTimeFor(std::string_view timeText, double hourOffset);

} // namespace uhr
