// The times-away file with the week's days: any text read either is none or one that writes
// itself back the same; and what the week then hears, the offers and the filing it gives never
// break it.
#include "core/away_state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<uhr::AwayState> state = uhr::AwayStateFromText(text);
    if (!state) {
        return 0;
    }
    const std::string written = uhr::AwayStateText(state->day, state->week);
    const std::optional<uhr::AwayState> again = uhr::AwayStateFromText(written);
    if (!again || uhr::AwayStateText(again->day, again->week) != written ||
        !(again->week == state->week)) {
        Fail("written back differently", text);
    }
    // A week of reports on the day the file names, then the offers and their filing.
    uhr::UnfiledWeek& week = state->week;
    const auto day = state->day.date().ok()
                         ? state->day.date()
                         : std::chrono::year_month_day{std::chrono::year{2027},
                                                       std::chrono::January, std::chrono::day{6}};
    const uhr::Moment morning{day, 8 * 3600, 3600};
    const uhr::Moment evening{day, 17 * 3600, 3600};
    const uhr::NumberFormat format{",", "."};
    for (const uhr::UnfiledDay& unfiled : week.unfiledDays(morning)) {
        if (unfiled.first > unfiled.last || unfiled.weekday < 0 || unfiled.weekday > 4) {
            Fail("an offer of no day", text);
        }
        static_cast<void>(uhr::TextsOf(unfiled, format));
        uhr::WorkTimeFields fields;
        fields.txt_woche.fill("0");
        bool red = false;
        static_cast<void>(uhr::FileUnfiledDay(fields, unfiled, format, red));
    }
    week.programStarted(morning, 7 * 3600);
    week.awayBegan(morning, {"45", "7"});
    week.awayEnded(evening);
    week.calcFiled(evening, day);
    week.programEnding(evening, {"30", "7,5"});
    // Both parts with a time away open: the day's line and the week's must not be mixed up.
    static_cast<void>(state->day.lockReported(true, evening, "a"));
    week.awayBegan(evening, {"45", "7"});
    if (!uhr::AwayStateFromText(uhr::AwayStateText(state->day, week))) {
        Fail("a week that does not read back", text);
    }
    return 0;
}
