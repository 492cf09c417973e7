/*
 * Feeds an AwayDay with reports of locking, sleep and the program's end and start, and checks what
 * it makes of them. A report that opens an absence returns nothing; the one that closes it returns
 * the period, which the day also notes and which can then be taken as a break. The same reports
 * give the day's arrival. Every call carries a Moment, whose date decides whether the stored day
 * still applies. The later tests cover the text form: what toText writes, fromText must read back,
 * and a damaged text must be refused whole.
 */
#include "core/away_periods.h"

#include <gtest/gtest.h>

#include <functional>

namespace uhr {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Two consecutive dates, so that going from On1 to On2 crosses exactly one midnight.
constexpr year_month_day Day1{2026y, December, 22d};
constexpr year_month_day Day2{2026y, December, 23d};

constexpr int At(int h, int m, int s = 0) {
    return h * 3600 + m * 60 + s;
}
// The offset from UTC is left out and counts as 0, so in these tests real time and wall time are
// the same.
Moment On1(int h, int m, int s = 0) {
    return {Day1, At(h, m, s)};
}
Moment On2(int h, int m, int s = 0) {
    return {Day2, At(h, m, s)};
}

// What each sequence of reports leaves as the day's periods.
TEST(AwayDayTest, PeriodsFromTheReports) {
    using Steps = std::function<void(AwayDay&)>;
    // Each row's steps run on a fresh AwayDay, in order; only the periods left at the end are
    // compared, not what the single reports return.
    const struct {
        const char* name;
        Steps steps;
        std::vector<AwayPeriod> periods;
    } rows[] = {
        {"locked and unlocked",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 2));
             d.lockReported(false, On1(12, 49));
         },
         {{At(12, 2), At(12, 49), AwayCause::Locked}}},
        {"two lockers report the same lock",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 2));
             // Neither repeat may count: the second lock must not move the start to 12:02:01, and
             // the second unlock finds nothing open to end.
             d.lockReported(true, On1(12, 2, 1));
             d.lockReported(false, On1(12, 49));
             d.lockReported(false, On1(12, 49, 1));
         },
         {{At(12, 2), At(12, 49), AwayCause::Locked}}},
        {"asleep on a locked screen: away until unlocked",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 0));
             d.sleepReported(true, On1(12, 1));
             // Waking up does not end the absence, because the lock still holds. It ends when
             // neither lock nor sleep is left, and keeps the cause that opened it.
             d.sleepReported(false, On1(12, 40));
             d.lockReported(false, On1(12, 45));
         },
         {{At(12, 0), At(12, 45), AwayCause::Locked}}},
        {"asleep without a lock",
         [](AwayDay& d) {
             d.sleepReported(true, On1(12, 0));
             d.sleepReported(false, On1(12, 30));
         },
         {{At(12, 0), At(12, 30), AwayCause::Asleep}}},
        {"the program's end and its next start",
         [](AwayDay& d) {
             d.programStarted(On1(7, 58));
             d.programEnding(On1(12, 2));
             d = *AwayDay::fromText(d.toText()); // the next start reads what the end stored
             d.programStarted(On1(12, 49));
         },
         {{At(12, 2), At(12, 49), AwayCause::ProgramEnded}}},
        {"an unlock without a lock", [](AwayDay& d) { d.lockReported(false, On1(12, 49)); }, {}},
        {"locked over night",
         [](AwayDay& d) {
             d.lockReported(true, On1(23, 0));
             // A period lies within one date. This one began the day before, so it belongs to
             // neither day and is dropped.
             d.lockReported(false, On2(7, 58));
         },
         {}},
        {"ended yesterday, started today",
         [](AwayDay& d) {
             d.programEnding(On1(17, 0));
             d.programStarted(On2(8, 0));
         },
         {}},
        {"a new day starts empty",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 2));
             d.lockReported(false, On1(12, 49));
             // The first report with a new date discards the old day's periods, even though this
             // one only opens an absence.
             d.sleepReported(true, On2(9, 0));
         },
         {}},
        {"a locker that left the bus ends its lock then",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 2), "gnome");
             // The third argument names who reported the lock. A locker that is gone can't report
             // the unlock any more, so its leaving has to stand in for it; otherwise the absence
             // would run on to 15:10.
             d.lockerGone("gnome", On1(12, 40));
             d.lockReported(true, On1(15, 0), "mate");
             d.lockReported(false, On1(15, 10), "mate");
         },
         {{At(12, 2), At(12, 40), AwayCause::Locked}, {At(15, 0), At(15, 10), AwayCause::Locked}}},
        {"another source's lock stays when a locker leaves",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 2), "gnome");
             d.lockReported(true, On1(12, 2), "logind");
             // Locks are kept per source: gnome's ends here, but logind's still holds, so the
             // absence goes on until 12:49.
             d.lockerGone("gnome", On1(12, 10));
             d.lockReported(false, On1(12, 49), "logind");
         },
         {{At(12, 2), At(12, 49), AwayCause::Locked}}},
        {"a locker leaving that told no lock changes nothing",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 2), "logind");
             d.lockerGone("gnome", On1(12, 10));
             d.lockReported(false, On1(12, 49), "logind");
         },
         {{At(12, 2), At(12, 49), AwayCause::Locked}}},
        {"a locker leaving asleep: away until the wake-up",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 0), "gnome");
             d.sleepReported(true, On1(12, 1));
             // The lock ends here, but the sleep still keeps the absence open. The cause stays
             // Locked, since the lock came first.
             d.lockerGone("gnome", On1(12, 5));
             d.sleepReported(false, On1(12, 40));
         },
         {{At(12, 0), At(12, 40), AwayCause::Locked}}},
        {"locked at the program's end: the period runs from the lock to the start",
         [](AwayDay& d) {
             d.programStarted(On1(7, 58));
             d.lockReported(true, On1(12, 0));
             // The end finds an absence already open and must not start a new one at 12:30: the
             // lock's moment and cause are kept through the text to the next start.
             d.programEnding(On1(12, 30));
             d = *AwayDay::fromText(d.toText());
             d.programStarted(On1(12, 49));
         },
         {{At(12, 0), At(12, 49), AwayCause::Locked}}},
        {"a crash while locked: the period runs from the lock to the next start",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 0));
             // The open absence has to be in the text at any time, not only after programEnding,
             // or the next start could not know about the lock.
             d = *AwayDay::fromText(d.toText()); // killed: no end in order
             d.programStarted(On1(12, 49));
         },
         {{At(12, 0), At(12, 49), AwayCause::Locked}}},
        {"asleep at the program's end",
         [](AwayDay& d) {
             d.sleepReported(true, On1(12, 0));
             d.programEnding(On1(12, 30));
             d = *AwayDay::fromText(d.toText());
             d.programStarted(On1(12, 49));
         },
         {{At(12, 0), At(12, 49), AwayCause::Asleep}}},
        {"locked since the night at the program's end: away from the end",
         [](AwayDay& d) {
             d.lockReported(true, On1(23, 0));
             // The lock began on the day before and can't open a period of this one. The program's
             // end takes its place, so the period starts at 07:00 with the cause ProgramEnded.
             d.programEnding(On2(7, 0));
             d = *AwayDay::fromText(d.toText());
             d.programStarted(On2(7, 30));
         },
         {{At(7, 0), At(7, 30), AwayCause::ProgramEnded}}},
        {"a period ended twice is noted once",
         [](AwayDay& d) {
             d.programEnding(On1(12, 2));
             d.programStarted(On1(12, 49));
             // The same start, end and cause come up again, and the day must not list, or let
             // anyone take, the same break twice.
             d.programEnding(On1(12, 2)); // the clock set back
             d.programStarted(On1(12, 49));
         },
         {{At(12, 2), At(12, 49), AwayCause::ProgramEnded}}},
        {"the clock set back while away",
         [](AwayDay& d) {
             d.lockReported(true, On1(12, 49));
             // The end would lie before the start, so the absence is closed without a period.
             d.lockReported(false, On1(12, 2));
         },
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AwayDay day;
        row.steps(day);
        EXPECT_EQ(day.periods(), row.periods);
    }
}

TEST(AwayDayTest, TheReportThatEndsAPeriodReturnsIt) {
    AwayDay day;
    EXPECT_FALSE(day.lockReported(true, On1(12, 2, 40)));
    const std::optional<AwayPeriod> period = day.lockReported(false, On1(12, 49, 10));
    ASSERT_TRUE(period);
    // Seconds count before rounding down: 46150 - 43360 = 2790 seconds, which is 46 whole minutes.
    // Subtracting the shown times would give 47.
    EXPECT_EQ(period->minutes(), 46) << "46 minutes and 30 seconds, though shown as 12:02 to 12:49";
    EXPECT_FALSE(day.lockReported(false, On1(12, 49, 11)));
}

// Taken periods add up; one of another day is not taken.
TEST(AwayDayTest, TakenPeriodsAddUp) {
    AwayDay day;
    // The lambda runs at once, so lunch is a copy of the returned period from before anything was
    // taken.
    const AwayPeriod lunch = *([&] {
        day.lockReported(true, On1(12, 2));
        return day.lockReported(false, On1(12, 49));
    })();
    const AwayPeriod coffee = *([&] {
        day.sleepReported(true, On1(15, 0));
        return day.sleepReported(false, On1(15, 20));
    })();
    // The result is the sum of the taken minutes of the day, not the length of this period: 47 for
    // lunch, then 47 + 20 = 67 with coffee.
    EXPECT_EQ(day.take(lunch, On1(12, 50)), 47);
    EXPECT_EQ(day.take(lunch, On1(12, 51)), 47) << "taken twice counts once";
    EXPECT_EQ(day.take(coffee, On1(15, 21)), 67);
    // This period was never noted by the day, so it can't be taken, however plausible its times.
    EXPECT_EQ(day.take({At(9, 0), At(9, 30), AwayCause::Locked}, On1(15, 22)), std::nullopt);
    const AwayDay stored = *AwayDay::fromText(day.toText());
    EXPECT_EQ(stored.periods(), day.periods());
    EXPECT_EQ(day.take(coffee, On2(8, 0)), std::nullopt);
}

// The arrival is the earliest first moment of the day, whichever source told it.
TEST(AwayDayTest, TheArrivalIsTheEarliestFirstMoment) {
    // The columns are seconds of the day. The switch-on time is not reported to the day but handed
    // to arrival, which compares it with the first moments the day has kept.
    const struct {
        const char* name;
        std::optional<int> start, unlock, resume, switchOn;
        std::optional<Arrival> arrival;
    } rows[] = {
        {"first start", At(7, 58), At(8, 10), At(8, 5), At(8, 0),
         Arrival{At(7, 58), ArrivalSource::FirstStart}},
        {"first unlock", At(8, 30), At(7, 40), At(8, 5), std::nullopt,
         Arrival{At(7, 40), ArrivalSource::FirstUnlock}},
        {"first resume", At(8, 30), At(8, 10), At(7, 45), At(7, 50),
         Arrival{At(7, 45), ArrivalSource::FirstResume}},
        {"switched on", At(8, 30), std::nullopt, std::nullopt, At(7, 30),
         Arrival{At(7, 30), ArrivalSource::SwitchOn}},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AwayDay day;
        // Each first moment comes after a later one of its kind, so only the first counts.
        const auto second = [](int s) { return Moment{Day1, s}; };
        if (row.unlock) {
            day.lockReported(true, second(*row.unlock - 60));
            day.lockReported(false, second(*row.unlock));
            // A second unlock at 13:30 must not replace the first one of the day.
            day.lockReported(true, second(At(13, 0)));
            day.lockReported(false, second(At(13, 30)));
        }
        if (row.resume) {
            day.sleepReported(true, second(*row.resume - 60));
            day.sleepReported(false, second(*row.resume));
        }
        if (row.start) {
            day.programStarted(second(*row.start));
            // A restart in the afternoon must not move the first start either.
            day.programStarted(second(At(14, 0)));
        }
        EXPECT_EQ(day.arrival(On1(15, 0), row.switchOn), row.arrival);
        // Tomorrow nothing of today counts.
        EXPECT_EQ(day.arrival(On2(6, 0), std::nullopt), std::nullopt);
    }
}

TEST(AwayDayTest, ClearAllEmptiesTheDay) {
    AwayDay day;
    day.programStarted(On1(7, 58));
    day.lockReported(true, On1(12, 2));
    day.lockReported(false, On1(12, 49));
    // Leaves an absence open, so that clear has more to forget than the noted periods and the
    // first moments.
    day.programEnding(On1(13, 0));
    day.clear();
    EXPECT_TRUE(day.periods().empty());
    EXPECT_EQ(day.arrival(On1(13, 0), std::nullopt), std::nullopt);
    EXPECT_FALSE(day.programStarted(On1(13, 30))) << "the end was cleared too";
}

// On the nights the clocks change, the minutes are the real ones; the times stay the wall's.
TEST(AwayDayTest, TheNightsTheClocksChange) {
    // Offsets from UTC in seconds. Real time is the wall's second minus the offset: in spring 6600
    // - 3600 = 3000 and 11400 - 7200 = 4200, so 1200 seconds or 20 minutes lie between them,
    // though the wall shows 80.
    constexpr int Winter = 3600;
    constexpr int Summer = 7200;
    const struct {
        const char* name;
        year_month_day date;
        Moment locked, unlocked;
        int minutes;
    } rows[] = {
        {"spring: 01:50 to 03:10 is 20 minutes",
         2027y / March / 28d,
         {2027y / March / 28d, At(1, 50), Winter},
         {2027y / March / 28d, At(3, 10), Summer},
         20},
        {"autumn: 01:50 to 03:10 is 140 minutes",
         2027y / October / 31d,
         {2027y / October / 31d, At(1, 50), Summer},
         {2027y / October / 31d, At(3, 10), Winter},
         140},
        {"autumn, the repeated hour: 02:50 to 02:10 is 20 minutes",
         2027y / October / 31d,
         {2027y / October / 31d, At(2, 50), Summer},
         {2027y / October / 31d, At(2, 10), Winter},
         20},
        {"an ordinary summer day",
         2027y / July / 1d,
         {2027y / July / 1d, At(12, 2), Summer},
         {2027y / July / 1d, At(12, 49), Summer},
         47},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AwayDay day;
        day.lockReported(true, row.locked);
        const std::optional<AwayPeriod> period = day.lockReported(false, row.unlocked);
        ASSERT_TRUE(period);
        // The period keeps the wall's seconds. In the repeated hour from is 02:50 and to is 02:10,
        // so code using them can't rely on from being the smaller.
        EXPECT_EQ(period->from, row.locked.second);
        EXPECT_EQ(period->to, row.unlocked.second);
        EXPECT_EQ(period->minutes(), row.minutes);
        std::optional<AwayDay> stored = AwayDay::fromText(day.toText());
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->periods().size(), 1U);
        // The offsets must be stored too; from the wall's times alone the minutes could not be
        // worked out again after reading.
        EXPECT_EQ(stored->periods()[0].minutes(), row.minutes) << day.toText();
        EXPECT_EQ(stored->take(*period, row.unlocked), row.minutes);
    }
    // The program's end in summer time and its start in winter time.
    AwayDay day;
    day.programEnding({2027y / October / 31d, At(2, 30), Summer});
    // Real time is 9000 - 7200 = 1800 at the end and 8400 - 3600 = 4800 at the start: 3000 seconds
    // or 50 minutes, though the wall went back by ten.
    const auto period = day.programStarted({2027y / October / 31d, At(2, 20), Winter});
    ASSERT_TRUE(period);
    EXPECT_EQ(period->minutes(), 50);
}

// Offered are the real lengths from 15 minutes to 16 hours, in whole minutes rounded down.
TEST(AwayDayTest, WhatIsWorthOffering) {
    // Both limits belong to the range, and rounding comes first: 06:00:00 to 22:00:59 is 57659
    // seconds, which makes 960 minutes and is still offered, while 10:00:01 to 10:15:00 makes 14
    // and is not.
    const struct {
        int from, to;
        int minutes;
        bool offered;
    } rows[] = {
        {At(10, 0, 59), At(10, 15), 14, false}, {At(10, 0), At(10, 15), 15, true},
        {At(10, 0, 1), At(10, 15), 14, false},  {At(10, 0), At(10, 15, 59), 15, true},
        {At(6, 0), At(22, 0), 960, true},       {At(6, 0), At(22, 1), 961, false},
        {At(6, 0), At(22, 0, 59), 960, true},
    };
    for (const auto& row : rows) {
        const AwayPeriod period{row.from, row.to};
        SCOPED_TRACE(row.to - row.from);
        EXPECT_EQ(period.minutes(), row.minutes);
        EXPECT_EQ(WorthOffering(period), row.offered);
    }
}

// The untaken breaks of the day: worth offering, not taken, of now's day.
TEST(AwayDayTest, TheUntakenBreaks) {
    AwayDay day;
    day.lockReported(true, On1(12, 2));
    day.lockReported(false, On1(12, 49));
    day.lockReported(true, On1(14, 0));
    // Fourteen minutes are noted as a period but are too short to offer, so this one must be
    // missing from the untaken breaks.
    day.lockReported(false, On1(14, 14));
    day.lockReported(true, On1(15, 0));
    day.lockReported(false, On1(15, 20));
    const std::vector<AwayPeriod> both{{At(12, 2), At(12, 49)}, {At(15, 0), At(15, 20)}};
    EXPECT_EQ(day.untakenBreaks(On1(16, 0)), both);
    EXPECT_FALSE(day.taken(both[0], On1(16, 0)));
    // Taking a break removes it from untakenBreaks but not from the day, so taken can still find
    // it.
    day.take(both[0], On1(16, 0));
    EXPECT_TRUE(day.taken(both[0], On1(16, 0)));
    EXPECT_FALSE(day.taken(both[0], On2(8, 0))) << "of another day";
    EXPECT_EQ(day.untakenBreaks(On1(16, 0)), std::vector<AwayPeriod>{both[1]});
    EXPECT_TRUE(day.untakenBreaks(On2(8, 0)).empty());
}

TEST(AwayDayTest, TheStoredFormReadsBack) {
    AwayDay locked;
    // An absence still open is written as an away line with its second, its offset and its cause:
    // 12:00 is 43200.
    locked.lockReported(true, {Day1, At(12, 0), 3600});
    EXPECT_EQ(locked.toText(), "Uhr away periods 2\n"
                               "date 2026-12-22\n"
                               "away 43200 3600 locked\n")
        << "the period away open now";

    AwayDay day;
    day.programStarted(On1(7, 58));
    day.lockReported(true, {Day1, At(12, 2), 3600});
    day.lockReported(false, {Day1, At(12, 49), 3600});
    day.sleepReported(true, On1(15, 0));
    day.sleepReported(false, On1(15, 20));
    day.take(day.periods()[0], On1(15, 21));
    // A negative offset has to survive the text as well as a positive one.
    day.lockReported(true, {Day1, At(15, 40), -1800});
    // Ending the program while locked turns the away line into an ended line, with the lock's
    // moment 15:40 (56400) and its cause, not 16:00 (57600).
    day.programEnding(On1(16, 0));
    const std::string text = day.toText();
    EXPECT_EQ(text, "Uhr away periods 2\n"
                    "date 2026-12-22\n"
                    "start 28680\n"
                    "unlock 46140\n"
                    "resume 55200\n"
                    "ended 56400 -1800 locked\n"
                    "period 43320 3600 46140 3600 locked taken\n"
                    "period 54000 0 55200 0 asleep\n");
    const std::optional<AwayDay> read = AwayDay::fromText(text);
    ASSERT_TRUE(read);
    // Writing what was read must give the same text, so nothing is lost or reordered from one
    // start of the program to the next.
    EXPECT_EQ(read->toText(), text);
    EXPECT_EQ(read->arrival(On1(16, 0), std::nullopt),
              (Arrival{At(7, 58), ArrivalSource::FirstStart}));
}

// The form an older version wrote is still read: its moments without offsets.
TEST(AwayDayTest, TheFirstFormIsStillRead) {
    // Missing offsets are read as 0, and an ended line without a cause means ProgramEnded.
    std::optional<AwayDay> read = AwayDay::fromText("Uhr away periods 1\n"
                                                    "date 2026-12-22\n"
                                                    "start 28680\n"
                                                    "ended 57600\n"
                                                    "period 43320 46140 locked taken\n"
                                                    "period 54000 55200 asleep\n"
                                                    "period 54000 55200 asleep\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->periods(), (std::vector<AwayPeriod>{
                                   {At(12, 2), At(12, 49), AwayCause::Locked, true},
                                   {At(15, 0), At(15, 20), AwayCause::Asleep, false},
                               }))
        << "a period written twice is one";
    // The end read from the old form is still open, so this start closes it: 57600 to 59400 is
    // 16:00 to 16:30.
    EXPECT_EQ(read->programStarted(On1(16, 30)),
              (AwayPeriod{At(16, 0), At(16, 30), AwayCause::ProgramEnded}));
    // Writing uses form 2, whichever form was read. The ended line has become a period, and the
    // start stays 28680 because 16:30 is not the day's first.
    EXPECT_EQ(read->toText(), "Uhr away periods 2\n"
                              "date 2026-12-22\n"
                              "start 28680\n"
                              "period 43320 0 46140 0 locked taken\n"
                              "period 54000 0 55200 0 asleep\n"
                              "period 57600 0 59400 0 ended\n");
}

// A day holds as many periods as its file may: the next is not noted, and the file still reads.
TEST(AwayDayTest, AFullDayNotesNoMore) {
    AwayDay day;
    for (std::size_t i = 0; i < AwayDay::MaxPeriods; ++i) {
        // Ten seconds apart, so that no two periods are equal; equal ones would be noted once and
        // the day would not fill up.
        const int at = static_cast<int>(i) * 10;
        day.lockReported(true, {Day1, at});
        ASSERT_TRUE(day.lockReported(false, {Day1, at + 5}));
    }
    day.lockReported(true, On1(22, 0));
    // The unlock returns nothing when there is no room, so a caller is not handed a period that
    // the day doesn't hold and could not take.
    EXPECT_FALSE(day.lockReported(false, On1(22, 30)));
    EXPECT_EQ(day.periods().size(), AwayDay::MaxPeriods);
    // fromText refuses a text with more than MaxPeriods periods, so noting one too many would cost
    // the whole day at the next reading.
    EXPECT_TRUE(AwayDay::fromText(day.toText()));
}

// A file that is not ours, or a damaged one, is no day at all.
TEST(AwayDayTest, AForeignTextIsNone) {
    // The closing newline matters: the row "cut short" removes just that, and the text is refused
    // as incomplete.
    const std::string good = "Uhr away periods 1\ndate 2026-12-22\nperiod 43320 46140 locked\n";
    ASSERT_TRUE(AwayDay::fromText(good));
    // One bad line makes the whole text invalid; nothing is read in part. Each form allows only
    // its own lines, so the header decides how many fields a period has. In form 2 real time
    // decides the order: 400 with offset 0 is 400, but 500 with offset 3600 is -3100, so that
    // period ends before it starts. The offset 64801 is one second more than 18 hours.
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"another header", "[Zeit]\ndate 2026-12-22\n"},
        {"no date", "Uhr away periods 1\nstart 100\n"},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a second past the day", "Uhr away periods 1\ndate 2026-12-22\nstart 86400\n"},
        {"a negative second", "Uhr away periods 1\ndate 2026-12-22\nstart -1\n"},
        {"a sign", "Uhr away periods 1\ndate 2026-12-22\nstart +1\n"},
        {"an end before the start", "Uhr away periods 1\ndate 2026-12-22\nperiod 500 400 locked\n"},
        {"an unknown cause", "Uhr away periods 1\ndate 2026-12-22\nperiod 400 500 gone\n"},
        {"an unknown key", "Uhr away periods 1\ndate 2026-12-22\nlunch 400\n"},
        {"an impossible date", "Uhr away periods 1\ndate 2026-02-30\n"},
        {"an empty line", "Uhr away periods 1\ndate 2026-12-22\n\n"},
        {"too large", good + std::string(AwayDay::MaxTextBytes, '#')},
        {"form 1 lines under form 2",
         "Uhr away periods 2\ndate 2026-12-22\nperiod 400 500 locked\n"},
        {"form 2 lines under form 1",
         "Uhr away periods 1\ndate 2026-12-22\nperiod 400 0 500 0 locked\n"},
        {"an offset past any zone",
         "Uhr away periods 2\ndate 2026-12-22\nperiod 400 64801 500 0 locked\n"},
        {"a real end before the start",
         "Uhr away periods 2\ndate 2026-12-22\nperiod 400 0 500 3600 locked\n"},
        {"an end without its cause", "Uhr away periods 2\ndate 2026-12-22\nended 400 0\n"},
        {"an end with another cause", "Uhr away periods 2\ndate 2026-12-22\nended 400 0 out\n"},
        {"an open period in form 1", "Uhr away periods 1\ndate 2026-12-22\naway 400 0 locked\n"},
        {"a word after taken",
         "Uhr away periods 2\ndate 2026-12-22\nperiod 400 0 500 0 locked taken x\n"},
        {"a second date", "Uhr away periods 2\ndate 2026-12-22\ndate 2026-12-23\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(AwayDay::fromText(row.text));
    }
    std::string many = "Uhr away periods 1\ndate 2026-12-22\n";
    // The loop includes MaxPeriods itself and so writes one period more than allowed. They all
    // differ, so merging equal ones can't bring the number back down.
    for (std::size_t i = 0; i <= AwayDay::MaxPeriods; ++i) {
        many += "period " + std::to_string(i) + " " + std::to_string(i + 1) + " locked\n";
    }
    EXPECT_FALSE(AwayDay::fromText(many)) << "more periods than a day can have";
}

} // namespace
} // namespace uhr
