#pragma once

#include "core/away_periods.h"
#include "core/unfiled_days.h"

#include <optional>
#include <string>
#include <string_view>

namespace uhr {

// What the times-away file holds: today's periods away and the week's days at the computer.
struct AwayState {
    AwayDay day;
    UnfiledWeek week;
};

// Form 3 of the file: the day's lines as form 2 has them, then the week's.
[[nodiscard]] std::string AwayStateText(const AwayDay& day, const UnfiledWeek& week);
// Forms 1 and 2 give the day and an empty week; a text that is none of these reads as none.
[[nodiscard]] std::optional<AwayState> AwayStateFromText(std::string_view text);

} // namespace uhr
