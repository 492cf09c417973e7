#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhr {

// A moment of the local day: the date and the second since its midnight (0 to 86399).
struct Moment {
    std::chrono::year_month_day date;
    int second = 0;
};

enum class AwayCause { Locked, Asleep, ProgramEnded };

// A time away from the computer, from the second it began to the second it ended.
struct AwayPeriod {
    int from = 0;
    int to = 0;
    AwayCause cause = AwayCause::Locked;
    bool taken = false; // taken over as break

    // The whole minutes between the minutes the period is shown with (12:02 to 12:49 is 47).
    [[nodiscard]] int minutes() const { return to / 60 - from / 60; }
    friend bool operator==(const AwayPeriod&, const AwayPeriod&) = default;
};

// A shorter period is no break worth offering.
inline constexpr int BreakOfferMinutes = 15;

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
    // At the unload: the program's end begins a period that its next start today ends.
    void programEnding(Moment now);
    // Two lockers that report the same lock give one period: the first that says unlocked ends it.
    std::optional<AwayPeriod> lockReported(bool locked, Moment now);
    std::optional<AwayPeriod> sleepReported(bool asleep, Moment now);

    // The earliest known moment at the computer on now's day; switchedOnToday: the second the
    // computer was switched on, when that was today.
    [[nodiscard]] std::optional<Arrival> arrival(Moment now,
                                                 std::optional<int> switchedOnToday) const;
    // Takes the period over as break; the minutes of all periods of the day taken over so far,
    // or nothing when the period is not one of the day's (the day changed meanwhile).
    std::optional<int> take(const AwayPeriod& period, Moment now);
    // "clear all"
    void clear();

    [[nodiscard]] const std::vector<AwayPeriod>& periods() const { return periods_; }
    [[nodiscard]] std::chrono::year_month_day date() const { return date_; }

    // The stored form; a text that is not one (another program's, a damaged one) reads as none.
    [[nodiscard]] std::string toText() const;
    [[nodiscard]] static std::optional<AwayDay> fromText(std::string_view text);
    // More is no file of ours.
    static constexpr std::size_t MaxTextBytes = 64 * 1024;
    static constexpr std::size_t MaxPeriods = 500;

private:
    // Starts the day anew when now falls on a later one.
    void reachDay(const Moment& now);
    void beginAway(const Moment& now);
    std::optional<AwayPeriod> endAway(const Moment& now, AwayCause cause);

    std::chrono::year_month_day date_{};
    std::vector<AwayPeriod> periods_;
    std::optional<int> firstStart_;
    std::optional<int> firstUnlock_;
    std::optional<int> firstResume_;
    std::optional<int> endedAt_;
    // Live state, not stored: a new start asks the desktop again.
    bool locked_ = false;
    bool asleep_ = false;
    std::optional<int> awaySince_; // -1: since before today
};

} // namespace uhr
