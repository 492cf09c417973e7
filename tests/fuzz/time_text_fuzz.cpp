// The alarm box and the time texts: any text the box may hold and any pair of tick moments.
#include "core/alarm.h"
#include "core/hand_geometry.h"
#include "core/time_text.h"
#include "core/world_time.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::int64_t Day = 86400;
// Moments are a Julian day times 86400 plus the second: years -100000 to 100000 lie within.
constexpr std::int64_t LargestMoment = std::int64_t{1} << 45;

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
    std::abort();
}

// Whether some moment t with previous < t <= now falls on the alarm's second of the day.
bool PassesAlarm(std::int64_t previous, std::int64_t now, int alarm) {
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -1 becomes 86399.
    const std::int64_t fromDay = ((previous % Day) + Day) % Day;
    // Seconds from previous to the next alarm, wrapping over midnight: alarm 100 with fromDay
    // 86390 gives -86290, then 110.
    std::int64_t wait = ((alarm - fromDay) % Day + Day) % Day;
    // The span excludes previous itself, so an alarm on that very second is next due a whole day
    // later.
    if (wait == 0) {
        wait = Day;
    }
    return wait <= now - previous;
}

void CheckTimeText(const std::string& text, const char* what) {
    // AlarmSecond doubles as the test for a well-formed time: no value means the text is none.
    if (!uhr::AlarmSecond(text)) {
        Fail(what, text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const bool hasPrevious = provider.ConsumeBool();
    const auto previous = provider.ConsumeIntegralInRange(-LargestMoment, LargestMoment);
    const auto now = provider.ConsumeIntegralInRange(-LargestMoment, LargestMoment);
    double offset = provider.ConsumeFloatingPoint<double>();
    // The provider draws finite doubles, so NaN and infinity are put in by hand; 3 to 7 leave the
    // drawn value alone.
    switch (provider.ConsumeIntegralInRange(0, 7)) {
    case 0:
        offset = std::numeric_limits<double>::quiet_NaN();
        break;
    case 1:
        offset = std::numeric_limits<double>::infinity();
        break;
    case 2:
        // Gives a whole number from -48 to 48: fmod stays below 48 in size, but 47.6 rounds up to
        // it.
        offset = std::round(std::fmod(offset, 48.0));
        break;
    default:
        break;
    }
    // Takes all bytes that are left, so it has to be the last draw.
    const std::string text = provider.ConsumeRemainingBytesAsString();

    const std::optional<int> second = uhr::AlarmSecond(text);
    if (second) {
        if (*second < 0 || *second >= Day || text.size() != 8) {
            Fail("AlarmSecond out of the day", text);
        }
        // A text accepted as an alarm must come back unchanged from the trip through its fields.
        if (uhr::TimeText(uhr::TimeFields(text)) != text) {
            Fail("an alarm time is not a time text", text);
        }
    }

    const bool rings =
        uhr::AlarmRings(text, hasPrevious ? std::optional(previous) : std::nullopt, now);
    bool expected = false;
    if (second) {
        // With no earlier moment, or a clock that stood still or went back, only the second of now
        // itself can ring the alarm.
        if (!hasPrevious || previous >= now) {
            expected = ((now % Day) + Day) % Day == *second;
        } else {
            expected = PassesAlarm(previous, now, *second);
        }
    }
    if (rings != expected) {
        Fail(rings ? "the alarm rang without its time passing" : "the alarm's time passed silently",
             text);
    }

    const uhr::TimeOfDay fields = uhr::TimeFields(text);
    if (fields.hour < 0 || fields.hour > 99 || fields.minute < 0 || fields.minute > 99 ||
        fields.second < 0 || fields.second > 99) {
        Fail("a time field beyond two digits", text);
    }
    CheckTimeText(uhr::ShiftedTimeText(text, offset), "ShiftedTimeText is no time text");

    const uhr::HandPoints hands = uhr::HandEndPoints(text, offset, 74, 74, 40, 55);
    for (const uhr::PointF p : {hands.hour, hands.minute, hands.second}) {
        // The bound of 56 around 74 is one more than the 55 passed in. The finite test is needed
        // because NaN compares false with 56 and would slip through.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x - 74) > 56 ||
            std::fabs(p.y - 74) > 56) {
            Fail("a hand ends off the face", text);
        }
    }
    // The result is dropped: the call only has to return for whatever text comes.
    static_cast<void>(uhr::ZoneOffset(text));
    return 0;
}
