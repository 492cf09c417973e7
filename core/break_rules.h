#pragma once

#include "core/number_text.h"
#include "core/work_time.h"

#include <optional>
#include <string_view>

namespace uhr {

// The breaks German law asks for (Arbeitszeitgesetz): at least 30 minutes for more than 6 hours
// of work, 45 for more than 9 (§ 4), and no more than 10 hours of work a day (§ 3).
enum class BreakHint {
    None,
    ShortBreakOver6Hours,
    ShortBreakOver9Hours,
    Over10Hours, // wins over a short break
};

// The hint for a day's working time (leaving − arrival − break) and break, both in minutes.
[[nodiscard]] BreakHint BreakHintFor(double workedMinutes, double breakMinutes);

// The hint for the day the fields hold; nothing when a time or the break is no number.
[[nodiscard]] std::optional<BreakHint> BreakHintOf(const WorkTimeFields& fields,
                                                   const NumberFormat& format);

// The help line's text for a hint; empty for none.
[[nodiscard]] std::string_view BreakHintText(BreakHint hint);

} // namespace uhr
