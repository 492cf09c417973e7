// The times-away file: any text read as a day either is none or one that writes itself back the
// same, whose periods all have a real length; and what the day then hears never breaks it.
#include "core/away_periods.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<uhr::AwayDay> day = uhr::AwayDay::fromText(text);
    if (!day) {
        return 0;
    }
    const std::string written = day->toText();
    const std::optional<uhr::AwayDay> again = uhr::AwayDay::fromText(written);
    if (!again || again->toText() != written) {
        Fail("written back differently", text);
    }
    for (const uhr::AwayPeriod& period : day->periods()) {
        if (period.seconds() <= 0) {
            Fail("a period without a real length", text);
        }
    }
    const uhr::Moment noon{day->date(), 12 * 3600, 3600};
    static_cast<void>(day->programStarted(noon));
    static_cast<void>(day->lockReported(true, noon, "a"));
    static_cast<void>(day->lockerGone("a", {day->date(), 13 * 3600, 7200}));
    for (const uhr::AwayPeriod& period : day->untakenBreaks(noon)) {
        if (!day->take(period, noon) || !day->taken(period, noon)) {
            Fail("an untaken break that cannot be taken", text);
        }
    }
    if (!uhr::AwayDay::fromText(day->toText())) {
        Fail("a day that does not read back", text);
    }
    return 0;
}
