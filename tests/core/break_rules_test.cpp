/*
 * Checks which hints a day's typed times earn and how a list of hints becomes one line of German
 * text. The first test feeds the sheet's text fields to BreakHintsOf and compares the whole
 * optional list, so the order of hints counts as well as their presence. The second starts from
 * such lists and checks BreakHintText alone.
 */
#include "core/break_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace uhr {
namespace {

const NumberFormat German{",", "."};

using Hints = std::vector<BreakHint>;
constexpr BreakHint Over6 = BreakHint::ShortBreakOver6Hours;
constexpr BreakHint Over9 = BreakHint::ShortBreakOver9Hours;
constexpr BreakHint Over10 = BreakHint::Over10Hours;

TEST(BreakRules, TheEdgesOfTheLaw) {
    // The hints rest on the span from arrival to leaving less the break, and a limit is broken
    // only when it is passed: 08:00 to 14:30 less 29 minutes is 361 minutes, over 360, while 08:00
    // to 14:00 is exactly 360 and earns nothing. A leaving time before the arrival belongs to the
    // next day, so 20:30 to 07:00 is 630 minutes.
    const struct {
        const char* name;
        const char *kommt_h, *kommt_min, *geht_h, *geht_min, *pause;
        // nullopt means a field could not be read; an empty list means the day was read and breaks
        // no rule. Over 9 hours the 45-minute hint takes the place of the 30-minute one, and the
        // hint for 10 hours comes first.
        std::optional<Hints> hints;
    } rows[] = {
        {"6 h exactly with no break", "8", "00", "14", "00", "0", Hints{}},
        {"6 h 1 min with 29 min", "8", "00", "14", "30", "29", Hints{Over6}},
        {"6 h 1 min with 30 min", "8", "00", "14", "31", "30", Hints{}},
        {"9 h exactly with 30 min", "7", "00", "16", "30", "30", Hints{}},
        {"9 h 1 min with 44 min", "7", "00", "16", "45", "44", Hints{Over9}},
        {"9 h 1 min with 45 min", "7", "00", "16", "46", "45", Hints{}},
        {"10 h exactly with 45 min", "7", "00", "17", "45", "45", Hints{}},
        {"10 h 1 min with 45 min", "7", "00", "17", "46", "45", Hints{Over10}},
        {"10 h 1 min with 44 min breaks both", "7", "00", "17", "45", "44", Hints{Over10, Over9}},
        {"11 h with no break breaks both", "7", "00", "18", "00", "0", Hints{Over10, Over9}},
        {"a night shift of 8 h with no break", "22", "00", "6", "00", "0", Hints{Over6}},
        {"a night shift of 8 h with 30 min", "22", "00", "6", "30", "30", Hints{}},
        {"a night shift of 10 h 30 min", "20", "30", "7", "00", "0", Hints{Over10, Over9}},
        {"leaving at the arrival is no work", "8", "00", "8", "00", "0", Hints{}},
        {"a negative break lengthens the day", "8", "00", "14", "00", "-30", Hints{Over6}},
        {"fractions of an hour", "7,5", "0", "14", "0", "0", Hints{Over6}},
        {"an empty minute", "8", "", "17", "00", "30", std::nullopt},
        {"a break that is no number", "8", "00", "17", "00", "halb", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WorkTimeFields fields;
        fields.kommt_h = row.kommt_h;
        fields.kommt_min = row.kommt_min;
        fields.geht_h = row.geht_h;
        fields.geht_min = row.geht_min;
        fields.pause_min = row.pause;
        EXPECT_EQ(BreakHintsOf(fields, German), row.hints);
    }
}

TEST(BreakRules, OneHintNamesEveryRuleBroken) {
    // Hinweis opens the text once, also before two sentences, and an empty list gives an empty
    // text without that word.
    const struct {
        const char* name;
        Hints hints;
        std::string text;
    } rows[] = {
        {"none", {}, ""},
        {"short break over 6 hours",
         {Over6},
         "Hinweis: Bei mehr als 6 Stunden Arbeit sind mindestens 30 Minuten Pause vorgeschrieben "
         "(ArbZG § 4)."},
        {"over 10 hours",
         {Over10},
         "Hinweis: Mehr als 10 Stunden Arbeit am Tag sind nicht erlaubt (ArbZG § 3)."},
        {"both",
         {Over10, Over9},
         "Hinweis: Mehr als 10 Stunden Arbeit am Tag sind nicht erlaubt (ArbZG § 3). Bei mehr "
         "als 9 Stunden Arbeit sind mindestens 45 Minuten Pause vorgeschrieben (ArbZG § 4)."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BreakHintText(row.hints), row.text);
    }
}

} // namespace
} // namespace uhr
