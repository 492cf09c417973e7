/*
 * Reads five text fields as numbers, derives the minutes worked and holds them against the limits
 * of 6, 9 and 10 hours. The findings stay enum values until BreakHintText words them, so the order
 * in which BreakHintsFor adds them is the order of the sentences.
 */
#include "core/break_rules.h"

namespace uhr {

namespace {

std::string_view Sentence(BreakHint hint) {
    switch (hint) {
    case BreakHint::ShortBreakOver6Hours:
        return "Bei mehr als 6 Stunden Arbeit sind mindestens 30 Minuten Pause vorgeschrieben "
               "(ArbZG § 4).";
    case BreakHint::ShortBreakOver9Hours:
        return "Bei mehr als 9 Stunden Arbeit sind mindestens 45 Minuten Pause vorgeschrieben "
               "(ArbZG § 4).";
    case BreakHint::Over10Hours:
        return "Mehr als 10 Stunden Arbeit am Tag sind nicht erlaubt (ArbZG § 3).";
    }
    return {};
}

} // namespace

std::vector<BreakHint> BreakHintsFor(double workedMinutes, double breakMinutes) {
    std::vector<BreakHint> hints;
    // The limits are exclusive: exactly 600 minutes gives no hint here. 610 minutes with a break
    // of 20 give two, this one and the 45-minute rule.
    if (workedMinutes > 10 * 60) {
        hints.push_back(BreakHint::Over10Hours);
    }
    // The else keeps the milder rule out where both fail: 560 minutes with a break of 20 give only
    // the 45-minute hint.
    if (workedMinutes > 9 * 60 && breakMinutes < 45) {
        hints.push_back(BreakHint::ShortBreakOver9Hours);
    } else if (workedMinutes > 6 * 60 && breakMinutes < 30) {
        hints.push_back(BreakHint::ShortBreakOver6Hours);
    }
    return hints;
}

std::optional<std::vector<BreakHint>> BreakHintsOf(const WorkTimeFields& fields,
                                                   const NumberFormat& format) {
    const auto read = [&format](const std::string& text) { return NumberFromText(text, format); };
    const std::optional<double> leavingHour = read(fields.geht_h);
    const std::optional<double> arrivalHour = read(fields.kommt_h);
    const std::optional<double> leavingMinute = read(fields.geht_min);
    const std::optional<double> arrivalMinute = read(fields.kommt_min);
    const std::optional<double> pause = read(fields.pause_min);
    if (!leavingHour || !arrivalHour || !leavingMinute || !arrivalMinute || !pause) {
        return std::nullopt;
    }
    // A leaving time before the arrival ends a shift past midnight: the law counts those hours,
    // though the day's balance does not.
    constexpr double Day = 24 * 60;
    double span = (*leavingHour * 60 + *leavingMinute) - (*arrivalHour * 60 + *arrivalMinute);
    // 22:00 to 06:00 is 360 - 1320 = -960, and one day more makes 480 minutes. Equal times stay 0.
    if (span < 0) {
        span += Day;
    }
    const double worked = span - *pause;
    return BreakHintsFor(worked, *pause);
}

std::string BreakHintText(const std::vector<BreakHint>& hints) {
    if (hints.empty()) {
        return {};
    }
    std::string text = "Hinweis:";
    for (const BreakHint hint : hints) {
        text += ' ';
        text += Sentence(hint);
    }
    return text;
}

} // namespace uhr
