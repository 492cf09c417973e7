/*
 * Splits stored lines into words and turns dates into text and back. The words are views into the
 * caller's line and must not outlive its text.
 */
#include "core/stored_words.h"

#include <charconv>
#include <cstdio>

namespace uhr {

// Two blanks in a row give an empty word between them, so a reader that counts words notices them.
// A blank at the end adds none, and an empty line has no words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t blank = line.find(' ');
        words.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos) {
            break;
        }
        line.remove_prefix(blank + 1);
    }
    return words;
}

std::string IsoDateText(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<std::chrono::year_month_day> DateFromText(std::string_view text) {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto part = [&text](std::size_t at, std::size_t length, auto& value) {
        const char* first = text.data() + at;
        const auto [end, error] = std::from_chars(first, first + length, value);
        // from_chars stops at the first foreign character: without the test of end, "2024-1a-05"
        // would read as month 1.
        return error == std::errc() && end == first + length;
    };
    if (!part(0, 4, y) || !part(5, 2, m) || !part(8, 2, d)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m},
                                           std::chrono::day{d}};
    return date.ok() ? std::optional(date) : std::nullopt;
}

} // namespace uhr
