/*
 * Checks the path of a forgotten working day: reports of starts, ends and absences go into an
 * UnfiledWeek, which offers past days that have a first and a last moment but were not filed.
 * TextsOf puts such an offer into words, and FileUnfiledDay writes it into the sheet's fields. The
 * week is also sent through its stored text and back, which must lose nothing that later reports
 * build on. Weekdays count from 0 for Monday to 4 for Friday, and times of day are seconds since
 * midnight.
 */
#include "core/unfiled_days.h"

#include <gtest/gtest.h>

#include <functional>

namespace uhr {

// Failure messages that show the day.
inline void PrintTo(const UnfiledDay& d, std::ostream* out) {
    *out << "{weekday " << d.weekday << ", " << d.first << " to " << d.last << ", pause \""
         << d.texts.pause_min << "\", target \"" << d.texts.Arbeitszeit << "\"}";
}

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// The week of Monday 4 January 2027, and the next.
constexpr year_month_day Mon{2027y, January, 4d};
constexpr year_month_day Tue{2027y, January, 5d};
constexpr year_month_day Wed{2027y, January, 6d};
constexpr year_month_day Thu{2027y, January, 7d};
constexpr year_month_day Fri{2027y, January, 8d};
// Saturday still belongs to the week, so a forgotten Friday can be offered on it, but it has no
// row of its own. The Monday after it starts a new week, in which that Friday is no longer
// offered.
constexpr year_month_day Sat{2027y, January, 9d};
constexpr year_month_day NextMon{2027y, January, 11d};

// At(8, 2) is 28920 and At(17, 32) is 63120. The last second of a day is 86399; the stored form
// refuses 86400.
constexpr int At(int h, int m, int s = 0) {
    return h * 3600 + m * 60 + s;
}
Moment On(year_month_day day, int h, int m, int s = 0) {
    return {day, At(h, m, s)};
}

// Texts as the sheet holds them, not numbers: the break in minutes, then the target in hours. For
// 08:02 to 17:32 that is 570 - 45 = 525 minutes or 8.75 h, which leaves a balance of 1.75 h over
// the target of 7.
const DayTexts Usual{"45", "7"};

using Step = std::function<void(UnfiledWeek&)>;

// The step builders capture by value because a step runs after its builder has returned, and once
// per pass of the test; references to the arguments would dangle by then. switchedOn can move the
// first moment back: a switch-on at 07:50 wins over a program start at 08:02.
Step Start(year_month_day day, int h, int m, std::optional<int> switchedOn = std::nullopt) {
    return [=](UnfiledWeek& w) { w.programStarted(On(day, h, m), switchedOn); };
}
// An end is not final for its day: with an end at 12:00, a new start at 12:49 and an end at 17:32,
// the last moment is 17:32 and the texts are those of the later end.
Step End(year_month_day day, int h, int m, DayTexts texts = Usual) {
    return [=](UnfiledWeek& w) { w.programEnding(On(day, h, m), texts); };
}
// Marks a last moment together with the texts as they stand then. While this absence is open,
// going away again or ending the program moves neither: away at 17:32 and ended at 18:30 with
// other texts still gives 17:32 and the first texts.
Step Away(year_month_day day, int h, int m, DayTexts texts = Usual) {
    return [=](UnfiledWeek& w) { w.awayBegan(On(day, h, m), texts); };
}
// Coming back on the same day lets the day go on, so a later leaving replaces the last moment.
// Coming back on a later day leaves the moment the absence began as the last one of the day it
// began on.
Step Back(year_month_day day, int h, int m) {
    return [=](UnfiledWeek& w) { w.awayEnded(On(day, h, m)); };
}
// An arrival while the screen is still locked. It comes between Away and Back, and a Tuesday left
// at 17:32 keeps that moment through both.
Step WokeLocked(year_month_day day, int h, int m) {
    return [=](UnfiledWeek& w) { w.arrived(On(day, h, m)); };
}
// loadDay, not the moment of calc, decides the row: calc on Wednesday at 00:30 of a sheet loaded
// on Tuesday files Tuesday, and a sheet loaded on Saturday files Monday. A load day in another
// week files nothing in this one.
Step Calc(year_month_day day, int h, int m, year_month_day loadDay) {
    return [=](UnfiledWeek& w) { w.calcFiled(On(day, h, m), loadDay); };
}

struct WeekCase {
    const char* name;
    std::vector<Step> steps;
    Moment seenAt;
    // Compared as a list, so the order counts, earlier weekday first. An empty list does not tell
    // a filed day from an unknown one, which is why Tuesday's state is expected separately.
    std::vector<UnfiledDay> offered;
    // Tuesday's state as seen then.
    DayKnowledge tuesday;
};

// Each week of reports gives the days offered; the same reports with the stored form read back
// after every one (the next start reads what the last run stored) give the same.
TEST(UnfiledWeekTest, DaysOfferedFromTheReports) {
    // A day is offered when it lies before the day of seenAt in the same week, has both moments
    // and is not filed. Leaving after midnight gives the day before no last moment: started on
    // Tuesday at 08:02 and left on Wednesday at 00:30, Tuesday stays Unknown. A break text of 300
    // characters also leaves its day Unknown rather than offering it with a shortened text.
    const WeekCase rows[] = {
        {"a day filed",
         {Start(Tue, 8, 2), Calc(Tue, 17, 30, Tue), End(Tue, 17, 32), Start(Wed, 8, 10)},
         On(Wed, 8, 10),
         {},
         DayKnowledge::Filed},
        {"filed by a sheet open past midnight",
         {Start(Tue, 8, 2), Calc(Wed, 0, 30, Tue), End(Wed, 0, 31), Start(Thu, 8, 0)},
         On(Thu, 8, 0),
         {},
         DayKnowledge::Filed},
        {"a day ended by log-out",
         {Start(Tue, 8, 2), End(Tue, 17, 32), Start(Wed, 8, 10)},
         On(Wed, 8, 10),
         {{1, At(8, 2), At(17, 32), Usual}},
         DayKnowledge::Unfiled},
        {"a day locked for the night",
         {Start(Tue, 8, 2), Away(Tue, 17, 32), Back(Wed, 8, 10)},
         On(Wed, 8, 10),
         {{1, At(8, 2), At(17, 32), Usual}},
         DayKnowledge::Unfiled},
        {"locked, asleep over night, woken onto the lock, unlocked",
         {Start(Tue, 8, 2), Away(Tue, 17, 32), Away(Tue, 17, 40, {"0", "0"}), WokeLocked(Wed, 8, 5),
          Back(Wed, 8, 10)},
         On(Wed, 8, 10),
         {{1, At(8, 2), At(17, 32), Usual}},
         DayKnowledge::Unfiled},
        {"a lock that lasted into the end",
         {Start(Tue, 8, 2), Away(Tue, 17, 32), End(Tue, 18, 30, {"0", "0"}), Start(Wed, 8, 10)},
         On(Wed, 8, 10),
         {{1, At(8, 2), At(17, 32), Usual}},
         DayKnowledge::Unfiled},
        {"a day that ran past midnight unlocked",
         {Start(Tue, 8, 2), Away(Wed, 0, 30), Back(Wed, 8, 10)},
         On(Wed, 8, 10),
         {},
         DayKnowledge::Unknown},
        {"a program that died gives no last moment",
         {Start(Tue, 8, 2), Start(Wed, 8, 10)},
         On(Wed, 8, 10),
         {},
         DayKnowledge::Unknown},
        {"back after an end the same day: the day goes on",
         {Start(Tue, 8, 2), End(Tue, 12, 0, {"0", "7"}), Start(Tue, 12, 49), End(Tue, 17, 32),
          Start(Wed, 8, 10)},
         On(Wed, 8, 10),
         {{1, At(8, 2), At(17, 32), Usual}},
         DayKnowledge::Unfiled},
        {"the break and target as they stood at the last moment",
         {Start(Tue, 8, 2), Away(Tue, 12, 0, {"0", "7"}), Back(Tue, 12, 45),
          Away(Tue, 17, 32, {"50", "7,5"}), Back(Wed, 8, 10)},
         On(Wed, 8, 10),
         {{1, At(8, 2), At(17, 32), {"50", "7,5"}}},
         DayKnowledge::Unfiled},
        {"the first moment is the earliest: switch-on, wake-up, unlock",
         {Start(Tue, 8, 2, At(7, 50)), End(Tue, 17, 32), Start(Wed, 8, 10)},
         On(Wed, 8, 10),
         {{1, At(7, 50), At(17, 32), Usual}},
         DayKnowledge::Unfiled},
        {"a day with no first moment",
         {Start(Mon, 8, 0), Away(Mon, 17, 0), WokeLocked(Wed, 7, 0), Back(Wed, 8, 10)},
         On(Wed, 8, 10),
         {{0, At(8, 0), At(17, 0), Usual}},
         DayKnowledge::Unknown},
        {"today is not offered",
         {Start(Tue, 8, 2), End(Tue, 12, 0)},
         On(Tue, 12, 49),
         {},
         DayKnowledge::Unknown},
        {"two forgotten days",
         {Start(Mon, 7, 30), End(Mon, 16, 0), Start(Tue, 8, 2), Away(Tue, 17, 32),
          Back(Wed, 8, 10)},
         On(Wed, 8, 10),
         {{0, At(7, 30), At(16, 0), Usual}, {1, At(8, 2), At(17, 32), Usual}},
         DayKnowledge::Unfiled},
        {"Friday forgotten, noticed on Saturday",
         {Start(Fri, 8, 0), End(Fri, 16, 0), Start(Sat, 10, 0)},
         On(Sat, 10, 0),
         {{4, At(8, 0), At(16, 0), Usual}},
         DayKnowledge::Unknown},
        {"Friday forgotten, noticed on Monday: a new week",
         {Start(Fri, 8, 0), End(Fri, 16, 0), Start(NextMon, 8, 10)},
         On(NextMon, 8, 10),
         {},
         DayKnowledge::Unknown},
        {"calc on a Saturday files Monday's row",
         {Start(Mon, 8, 0), End(Mon, 16, 0), Start(Sat, 10, 0), Calc(Sat, 10, 5, Sat)},
         On(Sat, 10, 5),
         {},
         DayKnowledge::Unknown},
        {"calc of a sheet loaded last week files nothing this week",
         {Start(Tue, 8, 2), End(Tue, 17, 32), Calc(Wed, 8, 10, {2026y, December, 29d})},
         On(Wed, 8, 10),
         {{1, At(8, 2), At(17, 32), Usual}},
         DayKnowledge::Unfiled},
        {"the day offered and filed",
         {Start(Tue, 8, 2), End(Tue, 17, 32), Start(Wed, 8, 10),
          [](UnfiledWeek& w) { w.dayFiled(On(Wed, 8, 11), 1); }},
         On(Wed, 8, 11),
         {},
         DayKnowledge::Filed},
        {"clear all empties the week",
         {Start(Mon, 8, 0), End(Mon, 16, 0), Start(Tue, 8, 2), End(Tue, 17, 32), Start(Wed, 8, 10),
          [](UnfiledWeek& w) { w.clear(); }},
         On(Wed, 8, 10),
         {},
         DayKnowledge::Unknown},
        {"a break too long to be the sheet's",
         {Start(Tue, 8, 2), End(Tue, 17, 32, {std::string(300, '4'), "7"}), Start(Wed, 8, 10)},
         On(Wed, 8, 10),
         {},
         DayKnowledge::Unknown},
    };
    for (const bool stored : {false, true}) {
        for (const WeekCase& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (stored ? ", read back after each report" : ""));
            UnfiledWeek week;
            for (const Step& step : row.steps) {
                step(week);
                if (stored) {
                    // Storing after each step, not just at the end, brings out state that matters
                    // only later, such as an open absence: were it lost after Away, a following
                    // End could move the last moment from 17:32 to 18:30.
                    const std::optional<UnfiledWeek> back = UnfiledWeek::fromText(week.toText());
                    ASSERT_TRUE(back) << week.toText();
                    EXPECT_EQ(*back, week) << week.toText();
                    // The next step must work on the copy that was read. If it went on with the
                    // old object, a loss in the text could not reach the days offered below.
                    week = *back;
                }
            }
            EXPECT_EQ(week.unfiledDays(row.seenAt), row.offered);
            // Index 1 is Tuesday, asked for in every row, also where another day is the one
            // offered.
            EXPECT_EQ(week.note(row.seenAt, 1).knowledge, row.tuesday);
        }
    }
}

TEST(UnfiledWeekTest, NoDayBeyondTheWeek) {
    UnfiledWeek week;
    week.programStarted(On(Mon, 8, 0));
    week.programEnding(On(Mon, 16, 0), Usual);
    // Indexes just outside the five days must be ignored and not touch a neighbour: Monday stays
    // Unfiled, and asking for either index gives Unknown.
    week.dayFiled(On(Sat, 9, 0), 5);
    week.dayFiled(On(Sat, 9, 0), -1);
    EXPECT_EQ(week.note(On(Sat, 9, 0), 0).knowledge, DayKnowledge::Unfiled);
    EXPECT_EQ(week.note(On(Sat, 9, 0), 5).knowledge, DayKnowledge::Unknown);
    EXPECT_EQ(week.note(On(Sat, 9, 0), -1).knowledge, DayKnowledge::Unknown);
}

TEST(UnfiledWeekTest, StoredFormsThatAreNotOurs) {
    // Most of these open with a valid week line for Monday the 4th, so the refusal comes from what
    // follows it. A weekday may be given once and must have a row, a text needs its = mark even
    // when empty, a percent escape must be complete, and the last line must end in a line break.
    // One bad line refuses the whole text; no partly filled week comes back.
    const char* texts[] = {
        "week 2027-01-05\n",        // no Monday
        "week-latest 2027-01-05\n", // no week
        "week 2027-01-04\nweekday 5 - - open = =\n",
        "week 2027-01-04\nweekday 1 86400 - open = =\n",
        "week 2027-01-04\nweekday 1 - - maybe = =\n",
        "week 2027-01-04\nweekday 1 - - open 45 =\n", // a text without its mark
        "week 2027-01-04\nweekday 1 - - open =%4 =\n",
        "week 2027-01-04\nweekday 1 - - open = =\nweekday 1 - - open = =\n",
        "week 2027-01-04\nweek-away -2 - -\n",
        "week 2027-01-04\nweek-running", // cut short
        "week 2027-01-04\nperiod 1 2 locked\n",
        "week 2027-01-04\nweek-filed\n",
        "week 2027-01-04\nweek-yesterday 2027-01-05\n",
        "week 2027-01-04\nweek-away 60 =45\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(UnfiledWeek::fromText(text));
    }
    // Nothing stored is not damage: an empty text reads as an empty week, not as nullopt.
    EXPECT_EQ(UnfiledWeek::fromText(""), UnfiledWeek{});
}

// Texts with blanks, a percent sign, umlauts and a line break keep every byte.
TEST(UnfiledWeekTest, TheSheetsTextsKeepEveryByte) {
    // The line break and the percent sign are the hard ones, since the stored form is built of
    // lines and uses the percent sign for its escapes. The empty target must come back as an empty
    // text.
    const DayTexts odd{" 45 %\nä", ""};
    UnfiledWeek week;
    week.programStarted(On(Tue, 8, 2));
    week.programEnding(On(Tue, 17, 32), odd);
    const std::optional<UnfiledWeek> back = UnfiledWeek::fromText(week.toText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->note(On(Wed, 8, 0), 1).day.texts, odd);
}

TEST(UnfiledDayTextsTest, TheOffersTexts) {
    const NumberFormat german{",", "."};
    const NumberFormat english{".", ","};
    // The balance is the span less break and target, rounded to two decimals with halves away from
    // zero: 08:00 to 16:00 less 52,5 minutes is 7.125 h, less 7 leaves 0.125, shown as 0,13.
    // Seconds are dropped from both moments before counting, and blanks around the break do not
    // reach the text.
    const struct {
        const char* name;
        UnfiledDay day;
        // The first separator is the decimal one. The same day gives 1,75 with german and 1.75
        // with english, while the clock times stay as they are.
        NumberFormat format;
        const char* summary;
        const char* body;
        const char* filed;
    } rows[] = {
        {"08:02 to 17:32, 45 minutes' break, target 7",
         {1, At(8, 2), At(17, 32), Usual},
         german,
         "Dienstag nicht eingetragen",
         "Am Rechner von 08:02 bis 17:32, Pause 45 Minuten: Saldo 1,75 h",
         "Dienstag eingetragen: 08:02 bis 17:32, Pause 45 Minuten"},
        {"the user's decimal separator",
         {1, At(8, 2), At(17, 32), {"45", "7"}},
         english,
         "Dienstag nicht eingetragen",
         "Am Rechner von 08:02 bis 17:32, Pause 45 Minuten: Saldo 1.75 h",
         "Dienstag eingetragen: 08:02 bis 17:32, Pause 45 Minuten"},
        {"seconds count as calc counts them: not at all",
         {0, At(8, 0, 59), At(16, 20, 59), Usual},
         german,
         "Montag nicht eingetragen",
         "Am Rechner von 08:00 bis 16:20, Pause 45 Minuten: Saldo 0,58 h",
         "Montag eingetragen: 08:00 bis 16:20, Pause 45 Minuten"},
        {"whole hours keep two decimals",
         {4, At(8, 0), At(16, 0), {"60", "7"}},
         german,
         "Freitag nicht eingetragen",
         "Am Rechner von 08:00 bis 16:00, Pause 60 Minuten: Saldo 0,00 h",
         "Freitag eingetragen: 08:00 bis 16:00, Pause 60 Minuten"},
        {"a half hundredth away from zero",
         {3, At(8, 0), At(16, 0), {"52,5", "7"}},
         german,
         "Donnerstag nicht eingetragen",
         "Am Rechner von 08:00 bis 16:00, Pause 52,5 Minuten: Saldo 0,13 h",
         "Donnerstag eingetragen: 08:00 bis 16:00, Pause 52,5 Minuten"},
        {"a negative half hundredth",
         {2, At(8, 0), At(16, 0), {"67,5", "7"}},
         german,
         "Mittwoch nicht eingetragen",
         "Am Rechner von 08:00 bis 16:00, Pause 67,5 Minuten: Saldo -0,13 h",
         "Mittwoch eingetragen: 08:00 bis 16:00, Pause 67,5 Minuten"},
        {"a target of 7,5 and a break typed with blanks",
         {1, At(8, 2), At(17, 32), {" 45 ", "7,5"}},
         german,
         "Dienstag nicht eingetragen",
         "Am Rechner von 08:02 bis 17:32, Pause 45 Minuten: Saldo 1,25 h",
         "Dienstag eingetragen: 08:02 bis 17:32, Pause 45 Minuten"},
        // 01:50 to 03:10 on the night to summer time are 20 real minutes; calc counts 80.
        {"across the change to summer time, by the clock as calc counts",
         {0, At(1, 50), At(3, 10), {"0", "1"}},
         german,
         "Montag nicht eingetragen",
         "Am Rechner von 01:50 bis 03:10, Pause 0 Minuten: Saldo 0,33 h",
         "Montag eingetragen: 01:50 bis 03:10, Pause 0 Minuten"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto texts = TextsOf(row.day, row.format);
        // Asserted before the get below, because std::get throws when the variant holds the other
        // alternative, here a FieldError.
        ASSERT_TRUE(std::holds_alternative<UnfiledDayTexts>(texts));
        const auto& t = std::get<UnfiledDayTexts>(texts);
        EXPECT_EQ(t.summary, row.summary);
        EXPECT_EQ(t.body, row.body);
        EXPECT_EQ(t.filedLine, row.filed);
    }
}

TEST(UnfiledDayTextsTest, ABreakThatIsNoNumberOffersNothing) {
    const auto texts = TextsOf({1, At(8, 2), At(17, 32), {"viel", "7"}}, {",", "."});
    ASSERT_TRUE(std::holds_alternative<FieldError>(texts));
    // The error carries the name of the field and the typed text unchanged, so a caller can say
    // which input could not be read.
    EXPECT_EQ(std::get<FieldError>(texts).field, "pause_min");
    EXPECT_EQ(std::get<FieldError>(texts).text, "viel");
}

TEST(UnfiledDayTextsTest, NothingToOffer) {
    // The index picks the day's name and the knowledge picks the sentence. Unfiled has no row
    // here, since such a day is the one that gets an offer.
    EXPECT_EQ(NothingToOfferText(0, DayKnowledge::Unknown), "Für Montag ist nichts bekannt.");
    EXPECT_EQ(NothingToOfferText(0, DayKnowledge::Filed), "Montag ist schon eingetragen.");
    EXPECT_EQ(NothingToOfferText(3, DayKnowledge::Filed), "Donnerstag ist schon eingetragen.");
}

// The sheet's week with today's entry of its own.
WorkTimeFields Sheet() {
    // The values agree with one another: 09:15 to 12:00 is 2.75 h, less the target of 6 gives
    // -3,25 in red, and the rows 1 and -0,25 add up to 0,75 h or 45 minutes. A different total
    // after filing therefore comes from the filed row.
    WorkTimeFields f;
    f.kommt_h = "09";
    f.kommt_min = "15";
    f.geht_h = "12";
    f.geht_min = "00";
    f.pause_min = "0";
    f.Arbeitszeit = "6";
    f.diff_h = "-3,25";
    f.diff_h_red = true;
    f.txt_woche = {"1", "0", "-0,25", "0", "0"};
    f.lbl_Minuten = {"60", "0", "-15", "0", "0"};
    f.gesamt = "0,75";
    f.lbl_gesamtmin = "45";
    return f;
}

// Filed as calc files: the CALC text in the day's row, its minutes, the week's totals; today's
// entry and balance stay.
TEST(FileUnfiledDayTest, TheRowAsCalcWouldHaveFiledIt) {
    const NumberFormat german{",", "."};
    // The new balance replaces what the row held instead of adding to it: Monday's 1 gives way to
    // 1,75, and with Wednesday's -0,25 the total is 1,5 h or 90 minutes. The row keeps its long
    // fraction while the total is rounded: 0.75 + 0.5833 becomes 1,33.
    const struct {
        const char* name;
        UnfiledDay day;
        const char* row;
        const char* minutes;
        bool red;
        const char* gesamt;
        const char* gesamtmin;
    } rows[] = {
        {"the worked example on Tuesday",
         {1, At(8, 0), At(16, 20), Usual},
         "0,583333333333333",
         "35",
         false,
         "1,33",
         "80"},
        {"08:02 to 17:32 replaces Monday's hour",
         {0, At(8, 2), At(17, 32), Usual},
         "1,75",
         "105",
         false,
         "1,5",
         "90"},
        {"a short day is red",
         {4, At(8, 0), At(12, 0), {"0", "7"}},
         "-3",
         "-180",
         true,
         "-2,25",
         "-135"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WorkTimeFields f = Sheet();
        // Starts as the opposite of the expected colour, so a call that never sets it fails.
        bool red = !row.red;
        // The optional holds an error, so no value means the day was filed.
        ASSERT_FALSE(FileUnfiledDay(f, row.day, german, red));
        const auto i = static_cast<std::size_t>(row.day.weekday);
        EXPECT_EQ(f.txt_woche[i], row.row);
        EXPECT_EQ(f.lbl_Minuten[i], row.minutes);
        EXPECT_EQ(red, row.red);
        EXPECT_EQ(f.gesamt, row.gesamt);
        EXPECT_EQ(f.lbl_gesamtmin, row.gesamtmin);
        // A fresh sheet with the fields that filing may write copied over from the result. A stray
        // change to today's entry, its balance or another day's row then shows up as a difference.
        WorkTimeFields expected = Sheet();
        expected.txt_woche[i] = f.txt_woche[i];
        expected.lbl_Minuten[i] = f.lbl_Minuten[i];
        expected.gesamt = f.gesamt;
        expected.gesamt_red = f.gesamt_red;
        expected.lbl_gesamtmin = f.lbl_gesamtmin;
        EXPECT_EQ(f.kommt_h, expected.kommt_h);
        EXPECT_EQ(f.geht_min, expected.geht_min);
        EXPECT_EQ(f.pause_min, expected.pause_min);
        EXPECT_EQ(f.Arbeitszeit, expected.Arbeitszeit);
        EXPECT_EQ(f.diff_h, expected.diff_h);
        EXPECT_EQ(f.diff_h_red, expected.diff_h_red);
        EXPECT_EQ(f.txt_woche, expected.txt_woche) << "no other row";
        // The total is red exactly when its text starts with a minus sign. front() needs a text
        // that is not empty.
        EXPECT_EQ(f.gesamt_red, f.gesamt.front() == '-');
    }
}

// As calc: a row that is no number stops it, and nothing is written.
TEST(FileUnfiledDayTest, AnotherRowThatIsNoNumberFilesNothing) {
    WorkTimeFields f = Sheet();
    // Index 3 is Thursday, while the call below files Tuesday. The total needs the other rows too,
    // so one that cannot be read stops the call before Tuesday's row or the total changes, and the
    // error names the row at fault.
    f.txt_woche[3] = "x";
    const WorkTimeFields before = f;
    bool red = false;
    const std::optional<FieldError> error =
        FileUnfiledDay(f, {1, At(8, 2), At(17, 32), Usual}, {",", "."}, red);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->field, "txt_woche(3)");
    EXPECT_EQ(f.txt_woche, before.txt_woche);
    EXPECT_EQ(f.gesamt, before.gesamt);
}

TEST(FileUnfiledDayTest, NoRowBeyondFriday) {
    // The nearest indexes on either side of the five rows. The call must report an error and leave
    // the rows as they were.
    for (const int weekday : {-1, 5}) {
        SCOPED_TRACE(weekday);
        WorkTimeFields f = Sheet();
        bool red = false;
        EXPECT_TRUE(FileUnfiledDay(f, {weekday, At(8, 2), At(17, 32), Usual}, {",", "."}, red));
        EXPECT_EQ(f.txt_woche, Sheet().txt_woche);
    }
}

} // namespace
} // namespace uhr
