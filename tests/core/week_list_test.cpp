/*
 * Checks how a week list is read from its bytes and the calculations that go with it: the chart
 * axis for its hours, the number of ISO weeks in a year, and the year a list counts for. The
 * reader tests share one valid list, Example, and change one detail of a copy through Replaced, so
 * a refusal can be put down to that detail. The other tests call their function directly with
 * tables of inputs and expected results. No test depends on another or on their order.
 */
#include "core/week_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace uhr {
namespace {

// Eight lines, each ended by CR LF: the week, the column heads, 58 asterisks and five days. The
// umlauts are single Latin-1 bytes (\xe4), so the encoding of this source file does not matter.
// The hours field starts with a blank or a minus, and the digits before the point may be missing,
// as in " .5" and "-.25".
const std::string Example = "KW 23\r\n"
                            "Tag\t[h]\tKostentr\xe4ger\tT\xe4tigkeit\tKW 23\r\n" +
                            std::string(58, '*') +
                            "\r\n"
                            "Mon\t 7.75\tKostentr\xe4g.\tMontag\r\n"
                            "Die\t 7\tsiehe SAP\tDienstag\r\n"
                            "Mit\t .5\tsiehe SAP\tMittwoch\r\n"
                            "Don\t-.25\tsiehe SAP\tDonnerstag\r\n"
                            "Fre\t 9\tsiehe SAP\t\r\n";

// Changes the first occurrence only. If the text is not there, find gives npos and replace throws
// std::out_of_range, so a row that no longer matches Example fails instead of quietly testing the
// unchanged list.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(ReadWeekList, OurListAsTheExportWritesIt) {
    const std::optional<WeekListHours> list = ReadWeekList(Example);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->week, 23);
    // Exact comparison works here because quarters and whole numbers have an exact binary form.
    EXPECT_EQ(list->hours, (std::array<double, 5>{7.75, 7, 0.5, -0.25, 9}));
}

// Every week a year can have is read, week 53 of the long years too.
TEST(ReadWeekList, EveryWeekOfAYear) {
    for (const std::string week : {"01", "09", "10", "29", "52", "53"}) {
        SCOPED_TRACE(week);
        // The week stands in two places that have to agree. The inner call changes the first line,
        // where "KW 23" comes first; the outer one needs the leading tab to hit the column heads.
        const std::string list = Replaced(Replaced(Example, "KW 23\r\n", "KW " + week + "\r\n"),
                                          "\tKW 23", "\tKW " + week);
        const std::optional<WeekListHours> read = ReadWeekList(list);
        ASSERT_TRUE(read.has_value());
        // std::stoi reads base 10 whatever the leading zero, so "09" gives 9.
        EXPECT_EQ(read->week, std::stoi(week));
    }
}

// Anything that is not one of our lists is not read, never guessed at.
TEST(ReadWeekList, AnythingElseIsNoList) {
    const struct {
        const char* name;
        // A std::string, not a C string, because one row ends in a NUL byte that has to count as
        // part of the input.
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"line ends of LF only", Replaced(Replaced(Example, "\r\n", "\n"), "\r\n", "\n")},
        {"a ninth line", Example + "Sam\t 1\t\t\r\n"},
        {"no end of the last line", Example.substr(0, Example.size() - 2)},
        {"a week of one digit", Replaced(Example, "KW 23\r\n", "KW 3\r\n")},
        {"the header of another week", Replaced(Example, "\tKW 23\r\n", "\tKW 24\r\n")},
        {"57 asterisks", Replaced(Example, std::string(58, '*'), std::string(57, '*'))},
        {"days out of order", Replaced(Example, "Die\t", "Mit\t")},
        {"hours with a comma", Replaced(Example, " 7.75", " 7,75")},
        {"hours without the sign's blank", Replaced(Example, " 7.75", "7.75")},
        {"no digit", Replaced(Example, " 7.75", " .")},
        {"a fifth column", Replaced(Example, "\tMontag", "\tMontag\tmehr")},
        {"UTF-8 header", Replaced(Example, "Kostentr\xe4ger", "Kostentr\xc3\xa4ger")},
        {"week 54", Replaced(Replaced(Example, "KW 23\r\n", "KW 54\r\n"), "\tKW 23", "\tKW 54")},
        {"week 00", Replaced(Replaced(Example, "KW 23\r\n", "KW 00\r\n"), "\tKW 23", "\tKW 00")},
        {"a second point", Replaced(Example, " 7.75", " 1.2.3")},
        {"two points together", Replaced(Example, " 7.75", " 1..2")},
        {"a sign and a blank", Replaced(Example, " 7.75", "- 7.75")},
        {"text after the last line", Example + "Sam"},
        {"a blank after the last line", Example + " "},
        {"an empty ninth line", Example + "\r\n"},
        {"a NUL after the last line", Example + std::string(1, '\0')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ReadWeekList(row.bytes).has_value());
    }
}

// A day has 24 hours: a list whose hours say more (the export writes what was typed, " 1000006"
// for 999999) is no list of ours, so nothing sized by its values ever sees them.
TEST(ReadWeekList, HoursWithinWhatADayHolds) {
    const struct {
        const char* name;
        // The whole field after the tab, with its leading blank or minus.
        std::string hours;
        // Empty when the whole list must be refused; one day out of range is enough for that.
        std::optional<double> read;
    } rows[] = {
        {"a full day", " 24", 24},
        {"a full day below zero", "-24", -24},
        {"just under a day", " 23.99", 23.99},
        {"just over a day", " 24.01", std::nullopt},
        {"far below zero", "-24.5", std::nullopt},
        {"what 999999 typed exports", " 1000006", std::nullopt},
        {"seven nines", " 9999999", std::nullopt},
        {"17 digits", " 12345678901234567", std::nullopt},
        {"17 digits below zero", "-12345678901234567", std::nullopt},
        {"more digits than a double holds", " 1" + std::string(400, '0'), std::nullopt},
        {"leading zeros of a small value", " 00000000000000000008", 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // "Mon\t" is part of the replaced text, so the value lands on Monday and comes back as
        // hours[0].
        const std::optional<WeekListHours> list =
            ReadWeekList(Replaced(Example, "Mon\t 7.75", "Mon\t" + row.hours));
        // Must stop the test on a mismatch: past this line, a list that was read means the row has
        // an expected value to dereference.
        ASSERT_EQ(list.has_value(), row.read.has_value());
        if (list) {
            EXPECT_DOUBLE_EQ(list->hours[0], *row.read);
        }
    }
}

// The chart's hours axis: a fixed number of ticks, a round step, zero on a tick, and a bounded
// range whatever the values.
TEST(HoursAxisFor, FixedTicksAroundTheValues) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    // The smallest round step that fits wins, and a value on the upper end does not fit: 0 to 60
    // gets step 20, not 10. For -8 to 52, step 10 would start at -10 and end at 50, short of 52,
    // so step 20 gives -20 to 100. Infinite, NaN or reversed input falls back to 0 to 6, and for
    // huge values the axis stops short of them.
    const struct {
        const char* name;
        double lowest;
        double highest;
        HoursAxis axis;
    } rows[] = {
        {"nothing at all", 0, 0, {0, 6, 1}},
        {"a few hours", 0, 4.5, {0, 6, 1}},
        {"a usual week", 0, 40, {0, 60, 10}},
        {"exactly the step's reach", 0, 60, {0, 120, 20}},
        {"a negative day", -8, 40, {-10, 50, 10}},
        {"a negative day in a long week", -8, 52, {-20, 100, 20}},
        {"the most a list holds", -120, 120, {-150, 150, 50}},
        {"a value of a list no reader checked", 0, 9999999, {0, 1200000, 200000}},
        {"an absurd negative", -1e11, 0, {-1000000, 200000, 200000}},
        {"infinite", -Inf, Inf, {0, 6, 1}},
        {"not a number", std::nan(""), std::nan(""), {0, 6, 1}},
        {"upside down", 10, -10, {0, 6, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const HoursAxis axis = HoursAxisFor(row.lowest, row.highest);
        EXPECT_DOUBLE_EQ(axis.lowest, row.axis.lowest);
        EXPECT_DOUBLE_EQ(axis.highest, row.axis.highest);
        EXPECT_DOUBLE_EQ(axis.step, row.axis.step);
        // Ties the three numbers to the tick count: -10 to 50 in steps of 10 is six steps, hence
        // seven ticks.
        EXPECT_DOUBLE_EQ(axis.highest - axis.lowest, (HoursAxisTicks - 1) * axis.step);
    }
}

TEST(IsoWeeksIn, LongYearsHaveWeek53) {
    // An ISO year has 53 weeks when 1 January is a Thursday, as in 2015 and 2026, or a Wednesday
    // in a leap year, as in 2020.
    for (const auto& [year, weeks] : {std::pair{2015, 53},
                                      {2020, 53},
                                      {2024, 52},
                                      {2025, 52},
                                      {2026, 53},
                                      {2027, 52},
                                      {2032, 53}}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(IsoWeeksIn(year), weeks);
    }
}

// The year a list counts for, from its week and the day its file was written.
TEST(ListYear, TheYearWhoseWeekIsNearestToTheFilesDay) {
    using namespace std::chrono;
    // Distances run from the Monday of the week. Week 23 written on 1 November 2026 is 153 days
    // after 1 June 2026 but 218 before 7 June 2027, so 2026 wins. Week 53 counts only in years
    // that have one, and the search stays near the file's day: from May 2024 neither 2020 nor 2026
    // is taken.
    const struct {
        const char* name;
        int week;
        // Can hold a day that does not exist, such as 30 February; chrono builds it without
        // complaint, and the answer must then be empty.
        year_month_day written;
        std::optional<int> year;
    } rows[] = {
        {"written in its week", 23, 2026y / June / 3, 2026},
        {"restored months later", 23, 2026y / November / 1, 2026},
        {"week 52 touched on 3 January", 52, 2027y / January / 3, 2026},
        {"week 01 written on 30 December", 1, 2026y / December / 30, 2027},
        {"week 01 written in it, on 2 January", 1, 2026y / January / 2, 2026},
        {"week 01 written a week late", 1, 2027y / January / 11, 2027},
        {"week 53 written on 2 January", 53, 2027y / January / 2, 2026},
        {"week 53 written in its week", 53, 2020y / December / 30, 2020},
        {"week 53 written in January after", 53, 2021y / January / 8, 2020},
        {"week 53 where no year near has one", 53, 2024y / May / 1, std::nullopt},
        {"week 53 in a year that has one, written early", 53, 2026y / March / 1, 2026},
        // half a year from the week 27 of either year, 182 days each: the earlier year
        {"an exact tie", 27, 2025y / December / 29, 2025},
        {"a day after the tie", 27, 2025y / December / 30, 2026},
        {"no week 54", 54, 2026y / June / 3, std::nullopt},
        {"no week 0", 0, 2026y / June / 3, std::nullopt},
        {"no such day", 23, 2026y / February / 30, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ListYear(row.week, row.written), row.year);
    }
}

} // namespace
} // namespace uhr
