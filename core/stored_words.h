#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhr {

// The pieces of the program's small state files: lines of words split at single blanks, and
// dates written as "yyyy-mm-dd".

[[nodiscard]] std::vector<std::string_view> Words(std::string_view line);

[[nodiscard]] std::string IsoDateText(std::chrono::year_month_day date);

// Only a real date in exactly that form; anything else is nothing.
[[nodiscard]] std::optional<std::chrono::year_month_day> DateFromText(std::string_view text);

} // namespace uhr
