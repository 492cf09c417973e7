#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace uhr {

// How long the computer has been running: the count read, whole hours and the minutes past them.
struct Uptime {
    std::uint64_t pc_ms;
    std::int32_t pc_h;
    std::int32_t pc_min;
};

// The uptime rounded to whole minutes (a half minute to the even neighbour).
[[nodiscard]] Uptime UptimeFromMilliseconds(std::uint64_t ms);

// "Ihr Computer läuft seit: 2 Stunde(n) und 5 Minuten."
[[nodiscard]] std::string UptimeText(const Uptime& uptime);

// "Ihr System laeuft seit: 2 Stunde(n) und 5 Minuten."
[[nodiscard]] std::string UptimeMessage(const Uptime& uptime);

// When the computer was switched on: daysAgo 0 is today, 1 yesterday, and so on.
struct SwitchOn {
    int daysAgo = 0;
    int hour = 0;
    int minute = 0;
};

// The switch-on moment from the current time text hh:mm:ss and the uptime.
[[nodiscard]] SwitchOn SwitchOnTime(std::string_view timeText, const Uptime& uptime);

// "zur Info: Der PC wurde heute um 08:15 Uhr eingeschaltet"; before today's midnight "gestern",
// and for earlier days "am <date>" when today is given, else "vor N Tagen".
[[nodiscard]] std::string SwitchOnText(std::string_view timeText, const Uptime& uptime,
                                       std::optional<std::chrono::year_month_day> today = {});

} // namespace uhr
