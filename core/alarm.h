#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace uhr {

// The second of the day an alarm text names: exactly "hh:mm:ss" with hours 00-23 and minutes
// and seconds 00-59. Any other text names no time and never rings.
[[nodiscard]] std::optional<int> AlarmSecond(std::string_view alarmText);

// Whether the alarm rings on a tick. The moments are the clock's shifted time in seconds on a
// running count (days x 86400 + second of the day); previous is the time the last tick showed,
// or nothing on the first tick. The alarm rings when its time of day lies after the previous
// moment and at or before this one, so a late tick or a suspend cannot skip it; without a
// previous moment, when the clock went back, or on a second tick in the same second, only an
// exact match rings.
[[nodiscard]] bool AlarmRings(std::string_view alarmText, std::optional<std::int64_t> previous,
                              std::int64_t now);

} // namespace uhr

namespace uhr {

// The shake of a ringing alarm: for the amplitudes 40, 36, ... 0 twips, ten times each, the window
// moves down, right, up and left by the amplitude. The offset from the starting place after
// move i (0 to ShakeMoveCount - 1), in twips; the last move ends at (0, 0).
inline constexpr int ShakeMoveCount = 440;
struct ShakeOffset {
    int left = 0;
    int top = 0;
};
[[nodiscard]] ShakeOffset ShakeOffsetAfter(int move);

} // namespace uhr
