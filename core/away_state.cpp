/*
 * Joins the day's stored text and the week's into one and splits it again by how each line begins.
 * Writing swaps the form 2 heading for the form 3 one, and reading puts form 2 back, so the day's
 * reader is handed its own form. If either half fails to read, the whole text counts as none.
 */
#include "core/away_state.h"

namespace uhr {

namespace {

constexpr std::string_view Form2 = "Uhr away periods 2\n";
constexpr std::string_view Form3 = "Uhr away periods 3\n";

// The week's lines all begin with "week"; none of the day's does.
bool IsWeekLine(std::string_view line) {
    return line.starts_with("week");
}

} // namespace

std::string AwayStateText(const AwayDay& day, const UnfiledWeek& week) {
    std::string text = day.toText();
    if (text.starts_with(Form2)) {
        text.replace(0, Form2.size(), Form3);
    }
    return text + week.toText();
}

std::optional<AwayState> AwayStateFromText(std::string_view text) {
    if (!text.starts_with(Form3)) {
        std::optional<AwayDay> day = AwayDay::fromText(text);
        if (!day) {
            return std::nullopt;
        }
        return AwayState{std::move(*day), {}};
    }
    text.remove_prefix(Form3.size());
    std::string dayText(Form2);
    std::string weekText;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // cut short
        }
        const std::string_view line = text.substr(0, end + 1);
        (IsWeekLine(line.substr(0, end)) ? weekText : dayText) += line;
        text.remove_prefix(end + 1);
    }
    std::optional<AwayDay> day = AwayDay::fromText(dayText);
    std::optional<UnfiledWeek> week = UnfiledWeek::fromText(weekText);
    if (!day || !week) {
        return std::nullopt;
    }
    return AwayState{std::move(*day), std::move(*week)};
}

} // namespace uhr
