/*
 * Turns a count of milliseconds into hours and minutes, words it, and reckons back from the
 * current time to the moment of switching on. UptimeFromMilliseconds does the rounding once; the
 * other functions take its hours and minutes as they are. SwitchOnText words the day and time that
 * SwitchOnTime returns.
 */
#include "core/uptime.h"

#include "core/rounding.h"
#include "core/time_text.h"

#include <algorithm>
#include <limits>

namespace uhr {

namespace {

std::string DurationText(const char* prefix, const Uptime& uptime) {
    return prefix + std::to_string(uptime.pc_h) + " Stunde(n) und " +
           std::to_string(uptime.pc_min) + " Minuten.";
}

// German date dd.mm.yyyy.
std::string DateText(std::chrono::year_month_day date) {
    const auto two = [](unsigned value) {
        std::string text = value < 10 ? "0" : "";
        text += std::to_string(value);
        return text;
    };
    return two(static_cast<unsigned>(date.day())) + "." + two(static_cast<unsigned>(date.month())) +
           "." + std::to_string(static_cast<int>(date.year()));
}

} // namespace

Uptime UptimeFromMilliseconds(std::uint64_t ms) {
    // Rounding comes before the split, so the minutes stay below 60: 3599000 ms is about 59.98
    // minutes, becomes 60 and gives 1 hour 0 minutes.
    const double minutes = RoundHalfEven(static_cast<double>(ms) / 1000 / 60);
    const auto wholeMinutes = static_cast<std::int64_t>(minutes);
    // A 64-bit count can hold more hours than 32 bits take, so the hours stop at the limit.
    const std::int64_t hours =
        std::min<std::int64_t>(wholeMinutes / 60, std::numeric_limits<std::int32_t>::max());
    return {ms, static_cast<std::int32_t>(hours), static_cast<std::int32_t>(wholeMinutes % 60)};
}

std::string UptimeText(const Uptime& uptime) {
    return DurationText("Ihr Computer läuft seit: ", uptime);
}

std::string UptimeMessage(const Uptime& uptime) {
    return DurationText("Ihr System laeuft seit: ", uptime);
}

SwitchOn SwitchOnTime(std::string_view timeText, const Uptime& uptime) {
    const TimeOfDay now = TimeFields(timeText);
    std::int64_t hour = static_cast<std::int64_t>(now.hour) - uptime.pc_h;
    int minute = now.minute - uptime.pc_min;
    if (minute < 0) {
        minute += 60;
        hour -= 1;
    }
    std::int64_t daysAgo = 0;
    if (hour < 0) {
        // Rounds up to whole days, which brings hour back into 0 to 23. At 08:10 after 30 h 20
        // min, -22 h and -10 min borrow to -23 h and 50 min; daysAgo is 1 and the result is
        // yesterday 01:50.
        daysAgo = (-hour + 23) / 24;
        hour += daysAgo * 24;
    }
    return {static_cast<int>(daysAgo), static_cast<int>(hour), minute};
}

std::string SwitchOnText(std::string_view timeText, const Uptime& uptime,
                         std::optional<std::chrono::year_month_day> today) {
    const SwitchOn on = SwitchOnTime(timeText, uptime);
    std::string day;
    if (on.daysAgo == 0) {
        day = "heute";
    } else if (on.daysAgo == 1) {
        day = "gestern";
    } else if (today && today->ok()) {
        day = "am " + DateText(std::chrono::sys_days{*today} - std::chrono::days{on.daysAgo});
    } else {
        day = "vor " + std::to_string(on.daysAgo) + " Tagen";
    }
    return "zur Info: Der PC wurde " + day + " um " + HourMinuteText(on.hour, on.minute) +
           " Uhr eingeschaltet";
}

} // namespace uhr
