#include "core/break_rules.h"

#include <gtest/gtest.h>

#include <optional>

namespace uhr {
namespace {

const NumberFormat German{",", "."};

TEST(BreakRules, TheEdgesOfTheLaw) {
    const struct {
        const char* name;
        const char *kommt_h, *kommt_min, *geht_h, *geht_min, *pause;
        std::optional<BreakHint> hint;
    } rows[] = {
        {"6 h exactly with no break", "8", "00", "14", "00", "0", BreakHint::None},
        {"6 h 1 min with 29 min", "8", "00", "14", "30", "29", BreakHint::ShortBreakOver6Hours},
        {"6 h 1 min with 30 min", "8", "00", "14", "31", "30", BreakHint::None},
        {"9 h exactly with 30 min", "7", "00", "16", "30", "30", BreakHint::None},
        {"9 h 1 min with 44 min", "7", "00", "16", "45", "44", BreakHint::ShortBreakOver9Hours},
        {"9 h 1 min with 45 min", "7", "00", "16", "46", "45", BreakHint::None},
        {"10 h exactly with 45 min", "7", "00", "17", "45", "45", BreakHint::None},
        {"10 h 1 min with 45 min", "7", "00", "17", "46", "45", BreakHint::Over10Hours},
        {"10 h wins over a short break", "7", "00", "17", "10", "0", BreakHint::Over10Hours},
        {"across midnight counts as no work", "22", "00", "6", "00", "0", BreakHint::None},
        {"a negative break lengthens the day", "8", "00", "14", "00", "-30",
         BreakHint::ShortBreakOver6Hours},
        {"fractions of an hour", "7,5", "0", "14", "0", "0", BreakHint::ShortBreakOver6Hours},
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
        EXPECT_EQ(BreakHintOf(fields, German), row.hint);
    }
}

} // namespace
} // namespace uhr
