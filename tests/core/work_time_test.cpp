/*
 * Checks the sums of a working week kept as texts in WorkTimeFields. CALC turns one day's times
 * into its balance and the five day balances into minutes; Addi then sums both rows, so it needs
 * the minutes CALC wrote; ListHours adds the target to each day. These three return an error that
 * names the field, or nothing on success, and the tests also pin which fields are already written
 * when one fails.
 */
#include "core/work_time.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

const NumberFormat German{",", "."};

WorkTimeFields Day(const char* kommt_h, const char* kommt_min, const char* geht_h,
                   const char* geht_min, const char* pause_min, const char* Arbeitszeit) {
    // The five day balances are set to "0" because CALC reads them too and stops at a text that is
    // no number.
    WorkTimeFields f;
    f.kommt_h = kommt_h;
    f.kommt_min = kommt_min;
    f.geht_h = geht_h;
    f.geht_min = geht_min;
    f.pause_min = pause_min;
    f.Arbeitszeit = Arbeitszeit;
    f.txt_woche = {"0", "0", "0", "0", "0"};
    return f;
}

// The balance is leaving minus arrival minus break minus target, in hours: 8:00 to 16:20 less 45
// minutes is 7.5833, less 7 is 0.5833. Nothing wraps at midnight, so 22:00 to 6:00 counts as -16
// and ends at -24. Red means below zero; 0 is not red. The row a minute short ends in 6 and not 7,
// because doubles near 7 are too coarse for the sixteenth decimal.
TEST(CALC, DayBalance) {
    struct Case {
        const char* name;
        WorkTimeFields fields;
        const char* diff_h;
        bool red;
    } cases[] = {
        {"worked example", Day("8", "00", "16", "20", "45", "7"), "0,583333333333333", false},
        {"one hour over", Day("7", "30", "16", "15", "45", "7"), "1", false},
        {"shift past midnight", Day("22", "00", "6", "00", "0", "8"), "-24", true},
        {"exactly the target", Day("8", "0", "15", "30", "30", "7"), "0", false},
        {"target with decimal comma", Day("8", "0", "16", "0", "30", "7,5"), "0", false},
        {"target with a point is 75 hours", Day("8", "0", "16", "0", "30", "7.5"), "-67,5", true},
        {"leading zero hour", Day("07", "30", "16", "15", "45", "7"), "1", false},
        {"a minute short, as the doubles give it", Day("8", "0", "15", "29", "30", "7"),
         "-0,0166666666666666", true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CALC(c.fields, German).has_value());
        EXPECT_EQ(c.fields.diff_h, c.diff_h);
        EXPECT_EQ(c.fields.diff_h_red, c.red);
    }
}

TEST(CALC, MinutesOfEveryDay) {
    WorkTimeFields f = Day("8", "00", "16", "20", "45", "7");
    // Minutes are 60 times the balance, written with 15 digits: 0.583333333333333 times 60 falls
    // just short of 35 and still shows as "35".
    f.txt_woche = {"0,583333333333333", "1", "-0,25", "0", "0,29"};
    f.lbl_Minuten = {"old", "old", "old", "old", "old"};
    ASSERT_FALSE(CALC(f, German).has_value());
    const std::array<std::string, 5> minutes{"35", "60", "-15", "0", "17,4"};
    EXPECT_EQ(f.lbl_Minuten, minutes);
}

TEST(CALC, FieldThatIsNoNumber) {
    struct Case {
        const char* name;
        std::string WorkTimeFields::*field;
        const char* fieldName;
        bool diffWritten;
    } cases[] = {
        {"leaving hour is read first", &WorkTimeFields::geht_h, "geht_h", false},
        {"arrival minute", &WorkTimeFields::kommt_min, "kommt_min", false},
        {"emptied break", &WorkTimeFields::pause_min, "pause_min", false},
        {"target placeholder", &WorkTimeFields::Arbeitszeit, "Arbeitszeit", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkTimeFields f = Day("8", "0", "16", "0", "30", "7");
        f.diff_h = "before";
        f.*c.field = c.fieldName == std::string("pause_min") ? "" : "abc";
        const auto error = CALC(f, German);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->field, c.fieldName);
        EXPECT_EQ(error->text, f.*c.field);
        EXPECT_EQ(error->problem, FieldProblem::NotANumber);
        EXPECT_EQ(f.diff_h, "before");
    }

    // A bad day balance stops after the days before it.
    WorkTimeFields f = Day("8", "0", "16", "0", "30", "7");
    f.txt_woche = {"1", "[h]", "2", "3", "4"};
    f.lbl_Minuten = {"x", "x", "x", "x", "x"};
    const auto error = CALC(f, German);
    ASSERT_TRUE(error.has_value());
    // The index in a field name counts from 0. The day's own balance, 8 - 0.5 - 7 = 0.5, and the
    // first minutes are written by then; the bad day and those after it keep their old minutes.
    EXPECT_EQ(error->field, "txt_woche(1)");
    EXPECT_EQ(error->text, "[h]");
    EXPECT_EQ(f.diff_h, "0,5");
    const std::array<std::string, 5> minutes{"60", "x", "x", "x", "x"};
    EXPECT_EQ(f.lbl_Minuten, minutes);
}

TEST(CALC, ResultBeyondTheDoubleRange) {
    // 1e307 still reads as a double, but sixty times it, 6e308, is past the largest, about
    // 1.8e308. The error names the field that was read, not the one to be written.
    const std::string huge = "1" + std::string(307, '0');
    WorkTimeFields f = Day("8", "0", huge.c_str(), "0", "30", "7");
    f.diff_h = "before";
    const auto error = CALC(f, German);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field, "geht_h");
    EXPECT_EQ(error->problem, FieldProblem::OutOfRange);
    EXPECT_EQ(f.diff_h, "before");

    WorkTimeFields day = Day("8", "0", "16", "0", "30", "7");
    day.txt_woche[3] = huge;
    const auto minutes = CALC(day, German);
    ASSERT_TRUE(minutes.has_value());
    EXPECT_EQ(minutes->field, "txt_woche(3)");
    EXPECT_EQ(minutes->problem, FieldProblem::OutOfRange);
}

// CALC then Addi over the five day balances.
WorkTimeFields Week(std::array<std::string, 5> days) {
    // Only fills the fields: a test that needs the minutes calls CALC itself before Addi. The
    // times are valid, so CALC cannot stop at them.
    WorkTimeFields f = Day("8", "0", "16", "0", "30", "7");
    f.txt_woche = std::move(days);
    return f;
}

TEST(Addi, WeekTotals) {
    // The total in hours is cut to two decimals toward minus infinity, not rounded: -0.001 becomes
    // -0.01, and 0.29 becomes 0.28, as 100 times its double falls just below 29. The minutes are
    // summed from their own texts and keep what the cut drops, so "0,28" stands beside "17,4".
    struct Case {
        const char* name;
        std::array<std::string, 5> days;
        const char* gesamt;
        const char* minutes;
        bool red;
    } cases[] = {
        {"worked example", {"0,583333333333333", "1", "-0,25", "0", "0"}, "1,33", "80", false},
        {"0,29 shows as 0,28", {"0,29", "0", "0", "0", "0"}, "0,28", "17,4", false},
        {"small negative cut toward minus infinity",
         {"-0,001", "0", "0", "0", "0"},
         "-0,01",
         "-0,06",
         true},
        {"small positive cut to zero", {"0,004", "0", "0", "0", "0"}, "0", "0,24", false},
        {"a sixtieth below zero", {"-0,0166666666666667", "0", "0", "0", "0"}, "-0,02", "-1", true},
        {"sum of thirds", {"1,66666666666667", "0", "0", "0", "0"}, "1,66", "100", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkTimeFields f = Week(c.days);
        ASSERT_FALSE(CALC(f, German).has_value());
        ASSERT_FALSE(Addi(f, German).has_value());
        EXPECT_EQ(f.gesamt, c.gesamt);
        EXPECT_EQ(f.lbl_gesamtmin, c.minutes);
        EXPECT_EQ(f.gesamt_red, c.red);
    }
}

TEST(Addi, FieldThatIsNoNumber) {
    WorkTimeFields f = Week({"1", "2", "", "3", "4"});
    f.gesamt = "before";
    const auto error = Addi(f, German);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field, "txt_woche(2)");
    EXPECT_EQ(f.gesamt, "before");

    // Minutes of a day that CALC never reached.
    WorkTimeFields g = Week({"1", "2", "3", "4", "5"});
    // Stands in for what CALC would write. Addi finishes the hours before it reads the minutes, so
    // gesamt already holds 15 when the third minute text fails.
    g.lbl_Minuten = {"60", "120", "Label", "240", "300"};
    g.lbl_gesamtmin = "before";
    const auto minutes = Addi(g, German);
    ASSERT_TRUE(minutes.has_value());
    EXPECT_EQ(minutes->field, "lbl_Minuten(2)");
    EXPECT_EQ(g.gesamt, "15"); // written before the failing read
    EXPECT_EQ(g.lbl_gesamtmin, "before");
}

// A text of at most two characters, such as "-1", has no third decimal to round. Longer ones go to
// two decimals with halves away from zero, so -0.125 gives -0.13.
TEST(DayValue, RoundsTextsOfThreeCharactersOrMore) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"fifteen-digit sixth", "0,166666666666667", 0.17},
        {"one character", "0", 0},
        {"two characters unrounded", "-1", -1},
        {"rounds to zero", "0,001", 0},
        {"half away from zero", "-0,125", -0.13},
        {"no number", "abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DayValue(c.text, German), c.value);
    }
}

TEST(ListHours, TargetPlusDay) {
    // CALC has not run here, so the minutes are not needed. Each day counts rounded to two
    // decimals: 0.166666666666667 with a target of 7 gives " 7.17".
    WorkTimeFields f = Week({"0,75", "0", "-1,5", "0,166666666666667", "2"});
    std::array<std::string, 5> hours;
    ASSERT_FALSE(ListHours(f, hours, German).has_value());
    const std::array<std::string, 5> expected{" 7.75", " 7", " 5.5", " 7.17", " 9"};
    EXPECT_EQ(hours, expected);

    struct Case {
        const char* name;
        const char* target;
        const char* day;
        const char* hours;
    } cases[] = {
        {"decimal target", "7,5", "0", " 7.5"},
        {"no target", "0", "0,5", " .5"},
        {"negative", "7", "-8", "-1"},
        {"rounded away", "7", "0,001", " 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkTimeFields one = Week({c.day, "0", "0", "0", "0"});
        one.Arbeitszeit = c.target;
        ASSERT_FALSE(ListHours(one, hours, German).has_value());
        EXPECT_EQ(hours[0], c.hours);
    }
}

TEST(ListHours, NothingWrittenOnError) {
    std::array<std::string, 5> hours{"a", "b", "c", "d", "e"};
    const std::array<std::string, 5> before = hours;

    WorkTimeFields badTarget = Week({"0", "0", "0", "0", "0"});
    badTarget.Arbeitszeit = "sieben";
    auto error = ListHours(badTarget, hours, German);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field, "Arbeitszeit");

    // The last day is the bad one, so code that wrote each value as it went would already have
    // changed the first four.
    WorkTimeFields badDay = Week({"0", "0", "0", "0", "x"});
    error = ListHours(badDay, hours, German);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field, "txt_woche(4)");
    EXPECT_EQ(hours, before);
}

} // namespace
} // namespace uhr
