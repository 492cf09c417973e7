#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace uhr {

// A city of the world-time list and its offset in whole hours from the clock's local time.
struct Zone {
    std::string_view city; // UTF-8
    int offset;
};

// The 27 rows in lookup order; row 0 is the city box's initial text "Zeitzonen".
[[nodiscard]] std::span<const Zone> ZoneTable();

// The cities of the city box's list: every row but the first, in order.
[[nodiscard]] std::span<const Zone> ZoneCities();

// The offset the lookup writes for a city text (exact, case-sensitive match; the last matching
// row wins), or nothing when no row matches.
[[nodiscard]] std::optional<int> ZoneOffset(std::string_view cityText);

// Key filter of the offset field: only the digits 0-9 pass.
[[nodiscard]] bool OffsetKeyPasses(char16_t code);

// The local time text shifted by hourOffset hours, rounded to the second and brought into one
// day ("02:00:00" with -6 gives "20:00:00"). A non-finite offset counts as 0.
[[nodiscard]] std::string ShiftedTimeText(std::string_view timeText, double hourOffset);

} // namespace uhr
