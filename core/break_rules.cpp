#include "core/break_rules.h"

namespace uhr {

BreakHint BreakHintFor(double workedMinutes, double breakMinutes) {
    if (workedMinutes > 10 * 60) {
        return BreakHint::Over10Hours;
    }
    if (workedMinutes > 9 * 60 && breakMinutes < 45) {
        return BreakHint::ShortBreakOver9Hours;
    }
    if (workedMinutes > 6 * 60 && breakMinutes < 30) {
        return BreakHint::ShortBreakOver6Hours;
    }
    return BreakHint::None;
}

std::optional<BreakHint> BreakHintOf(const WorkTimeFields& fields, const NumberFormat& format) {
    const auto read = [&format](const std::string& text) { return NumberFromText(text, format); };
    const std::optional<double> leavingHour = read(fields.geht_h);
    const std::optional<double> arrivalHour = read(fields.kommt_h);
    const std::optional<double> leavingMinute = read(fields.geht_min);
    const std::optional<double> arrivalMinute = read(fields.kommt_min);
    const std::optional<double> pause = read(fields.pause_min);
    if (!leavingHour || !arrivalHour || !leavingMinute || !arrivalMinute || !pause) {
        return std::nullopt;
    }
    // As the day's balance counts it: a leaving time before the arrival is no working time.
    const double worked =
        (*leavingHour * 60 + *leavingMinute) - (*arrivalHour * 60 + *arrivalMinute) - *pause;
    return BreakHintFor(worked, *pause);
}

std::string_view BreakHintText(BreakHint hint) {
    switch (hint) {
    case BreakHint::ShortBreakOver6Hours:
        return "Hinweis: Bei mehr als 6 Stunden Arbeit sind mindestens 30 Minuten Pause "
               "vorgeschrieben (ArbZG § 4).";
    case BreakHint::ShortBreakOver9Hours:
        return "Hinweis: Bei mehr als 9 Stunden Arbeit sind mindestens 45 Minuten Pause "
               "vorgeschrieben (ArbZG § 4).";
    case BreakHint::Over10Hours:
        return "Hinweis: Mehr als 10 Stunden Arbeit am Tag sind nicht erlaubt (ArbZG § 3).";
    case BreakHint::None:
        break;
    }
    return {};
}

} // namespace uhr
