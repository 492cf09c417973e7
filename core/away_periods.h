#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhr {

// A moment of the local day: the date, the second since its midnight on the wall clock (0 to
// 86399), and how far the local time was ahead of UTC then, which tells the real time between
// two moments on the nights the clocks change.
struct Moment {
    std::chrono::year_month_day date;
    int second = 0;
    int offset = 0; // seconds ahead of UTC
};

enum class AwayCause { Locked, Asleep, ProgramEnded };

// A time away from the computer, from the second it began to the second it ended, both as the
// wall clock showed them, with the UTC offsets of those moments.
struct AwayPeriod {
    int from = 0;
    int to = 0;
    AwayCause cause = AwayCause::Locked;
    bool taken = false; // taken over as break
    int fromOffset = 0;
    int toOffset = 0;

    // The real length, also across a change of the clocks.
    [[nodiscard]] int seconds() const { return (to - toOffset) - (from - fromOffset); }
    // Whole minutes of the real length, rounded down.
    [[nodiscard]] int minutes() const { return seconds() / 60; }
    // The same period, taken or not.
    [[nodiscard]] bool samePeriod(const AwayPeriod& other) const {
        return from == other.from && to == other.to && cause == other.cause &&
               fromOffset == other.fromOffset && toOffset == other.toOffset;
    }
    friend bool operator==(const AwayPeriod&, const AwayPeriod&) = default;
};

// A shorter period is no break worth offering.
inline constexpr int BreakOfferMinutes = 15;
// A longer one is no break but a lock nobody ended (a locker that died unheard).
inline constexpr int BreakOfferMaxMinutes = 16 * 60;

[[nodiscard]] inline bool WorthOffering(const AwayPeriod& period) {
    return period.minutes() >= BreakOfferMinutes && period.minutes() <= BreakOfferMaxMinutes;
}

enum class ArrivalSource { FirstStart, FirstUnlock, FirstResume, SwitchOn };

struct Arrival {
    int second = 0;
    ArrivalSource source = ArrivalSource::FirstStart;
    friend bool operator==(const Arrival&, const Arrival&) = default;
};

// The periods away of one day and the first moments at the computer, from what the screen
// lockers, the sleep and the program's own end and start tell. An event of a later day starts
// the day anew; a period that began before today's midnight (the night) is no period of today.
// Each report returns the period it ended, if any.
class AwayDay {
public:
    std::optional<AwayPeriod> programStarted(Moment now);
    // At the unload: a period away still open (the screen locked) stays open across the end,
    // else the end begins one; the next start today ends it.
    void programEnding(Moment now);
    // source names the locker (its name on the bus, or logind). Two sources that report the same
    // lock give one period: the first that says unlocked ends it.
    std::optional<AwayPeriod> lockReported(bool locked, Moment now, std::string_view source = {});
    // The source left the bus without a word: its lock ends now, unless another source still
    // reports one.
    std::optional<AwayPeriod> lockerGone(std::string_view source, Moment now);
    std::optional<AwayPeriod> sleepReported(bool asleep, Moment now);

    // The earliest known moment at the computer on now's day; switchedOnToday: the second the
    // computer was switched on, when that was today.
    [[nodiscard]] std::optional<Arrival> arrival(Moment now,
                                                 std::optional<int> switchedOnToday) const;
    // Takes the period over as break; the minutes of all periods of the day taken over so far,
    // or nothing when the period is not one of the day's (the day changed meanwhile). A period
    // taken before counts once.
    std::optional<int> take(const AwayPeriod& period, Moment now);
    // Whether the period is one of now's day and taken over already.
    [[nodiscard]] bool taken(const AwayPeriod& period, Moment now) const;
    // The periods of now's day worth offering as break and not taken yet.
    [[nodiscard]] std::vector<AwayPeriod> untakenBreaks(Moment now) const;
    // "clear all"
    void clear();

    // A time away is open (the screen locked, the computer asleep).
    [[nodiscard]] bool away() const { return awaySince_.has_value(); }
    [[nodiscard]] const std::vector<AwayPeriod>& periods() const { return periods_; }
    [[nodiscard]] std::chrono::year_month_day date() const { return date_; }

    // The stored form (form 2; form 1 is still read); a text that is not one (another
    // program's, a damaged one) reads as none. A period away still open is kept open by the
    // next programStarted, as one open at an end in order.
    [[nodiscard]] std::string toText() const;
    [[nodiscard]] static std::optional<AwayDay> fromText(std::string_view text);
    // More is no file of ours.
    static constexpr std::size_t MaxTextBytes = 64 * 1024;
    static constexpr std::size_t MaxPeriods = 500;

private:
    // Where a period away began: the second of the day, or before today (night).
    struct Since {
        int second = 0;
        int offset = 0;
        AwayCause cause = AwayCause::Locked;
        bool beforeToday = false;
    };

    // Starts the day anew when now falls on a later one.
    void reachDay(const Moment& now);
    void beginAway(const Moment& now, AwayCause cause);
    std::optional<AwayPeriod> endAway(const Moment& now);
    [[nodiscard]] bool readLine(const std::vector<std::string_view>& words, int form);

    std::chrono::year_month_day date_{};
    std::vector<AwayPeriod> periods_;
    std::optional<int> firstStart_;
    std::optional<int> firstUnlock_;
    std::optional<int> firstResume_;
    // The period away the program's end left open (since the end, or since the lock before it).
    std::optional<Since> openAtEnd_;
    // The period away open now; stored, so an end out of order (a crash) keeps it open too.
    std::optional<Since> awaySince_;
    // Live state, not stored: a new start asks the desktop again.
    std::vector<std::string> lockedBy_;
    bool asleep_ = false;
};

} // namespace uhr
