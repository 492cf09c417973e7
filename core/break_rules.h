#pragma once

#include "core/number_text.h"
#include "core/work_time.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhr {

// The rules of German law on a day's work (Arbeitszeitgesetz): at least 30 minutes of break for
// more than 6 hours of work, 45 for more than 9 (§ 4), and no more than 10 hours of work a day
// (§ 3).
enum class BreakHint {
    ShortBreakOver6Hours,
    ShortBreakOver9Hours,
    Over10Hours,
};

// Every rule a day's working time (leaving − arrival − break) and break, both in minutes, break:
// the 10 hours first, then the break (the one for more than 9 hours where both apply); empty
// when the day keeps the law.
[[nodiscard]] std::vector<BreakHint> BreakHintsFor(double workedMinutes, double breakMinutes);

// The rules the day the fields hold breaks; nothing when a time or the break is no number. A
// leaving time before the arrival is a shift past midnight.
[[nodiscard]] std::optional<std::vector<BreakHint>> BreakHintsOf(const WorkTimeFields& fields,
                                                                 const NumberFormat& format);

// The hint's text for the rules broken, one sentence each after one "Hinweis:"; empty for none.
[[nodiscard]] std::string BreakHintText(const std::vector<BreakHint>& hints);

} // namespace uhr
