#include "core/away_state.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr year_month_day Tue{2027y, January, 5d};
constexpr year_month_day Wed{2027y, January, 6d};

constexpr int At(int h, int m) {
    return h * 3600 + m * 60;
}

// A Wednesday with a lunch away and locked since 16:00, after a Tuesday left without calc.
AwayState AWeek() {
    AwayState s;
    s.week.programStarted({Tue, At(8, 2), 3600});
    s.week.programEnding({Tue, At(17, 32), 3600}, {"45", "7"});
    s.week.programStarted({Wed, At(8, 10), 3600});
    s.day.programStarted({Wed, At(8, 10), 3600});
    s.day.lockReported(true, {Wed, At(12, 2), 3600}, "locker");
    s.day.lockReported(false, {Wed, At(12, 49), 3600}, "locker");
    // Locked again, and still: both parts note a time away open.
    s.day.lockReported(true, {Wed, At(16, 0), 3600}, "locker");
    s.week.awayBegan({Wed, At(16, 0), 3600}, {"30", "7,5"});
    return s;
}

TEST(AwayStateTest, TheThirdFormKeepsTheDayAndTheWeek) {
    const AwayState week = AWeek();
    const std::string text = AwayStateText(week.day, week.week);
    EXPECT_TRUE(text.starts_with("Uhr away periods 3\n")) << text;
    const std::optional<AwayState> back = AwayStateFromText(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->day.toText(), week.day.toText());
    EXPECT_EQ(back->week, week.week);
    ASSERT_EQ(back->week.unfiledDays({Wed, At(17, 0), 3600}).size(), 1U);
}

// The forms before the week's days give the day, and an empty week.
TEST(AwayStateTest, TheEarlierFormsAreStillRead) {
    const AwayState week = AWeek();
    const struct {
        const char* name;
        std::string text;
        std::size_t periods;
    } rows[] = {
        {"form 2", week.day.toText(), 1},
        {"form 1", "Uhr away periods 1\ndate 2027-01-06\nstart 29400\nperiod 43320 46140 locked\n",
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<AwayState> read = AwayStateFromText(row.text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->day.periods().size(), row.periods);
        EXPECT_EQ(read->week, UnfiledWeek{});
    }
}

// A damaged line of either part, or a file cut short, is no file of ours.
TEST(AwayStateTest, ADamagedThirdFormIsNone) {
    const AwayState week = AWeek();
    const std::string text = AwayStateText(week.day, week.week);
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"a week line damaged", text + "weekday 9 - - open = =\n"},
        {"a day line damaged", text + "period 5 4 locked\n"},
        {"a line of neither", text + "nonsense\n"},
        {"cut short", text.substr(0, text.size() - 1)},
        {"another header", "Uhr away periods 4\n" + text.substr(text.find('\n') + 1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(AwayStateFromText(row.text));
    }
}

} // namespace
} // namespace uhr
