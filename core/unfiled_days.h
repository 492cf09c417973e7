#pragma once

#include "core/away_periods.h"
#include "core/number_text.h"
#include "core/work_time.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace uhr {

// The break and the daily target as the sheet held them.
struct DayTexts {
    std::string pause_min;
    std::string Arbeitszeit;
    friend bool operator==(const DayTexts&, const DayTexts&) = default;
};

// What is known of one weekday of the week at the computer.
struct DayRecord {
    std::optional<int> first; // the first moment at the computer, second of the day
    std::optional<int> last;  // the last one, known once the day or the program ended
    DayTexts texts;           // as they stood at the last moment
    bool filed = false;       // its row was filed ("calc", or the offer taken)
    friend bool operator==(const DayRecord&, const DayRecord&) = default;
};

// A day the user did not file, with all that filing it takes.
struct UnfiledDay {
    int weekday = 0; // 0 Monday ... 4 Friday
    int first = 0;
    int last = 0;
    DayTexts texts;
    friend bool operator==(const UnfiledDay&, const UnfiledDay&) = default;
};

enum class DayKnowledge {
    Unknown, // no first or no last moment: nothing to offer
    Filed,   // its row was filed
    Unfiled, // known and not filed: offered
};

// What is known of one weekday; day is filled when it is Unfiled.
struct DayNote {
    DayKnowledge knowledge = DayKnowledge::Unknown;
    UnfiledDay day;
};

// The days Monday to Friday of the current ISO week at the computer: the first and the last
// moment of each, and whether its row was filed. Fed by the same reports as the times away. The
// last moment is the start of the time away still open when the day or the program ended (a
// lock that lasted into the end counts from the lock), else the program's end; a day the
// computer ran past midnight without a time away has none. A report of a later ISO week starts
// the week empty.
class UnfiledWeek {
public:
    // The program's start: a first moment, as is the switch-on when it was today
    // (switchedOnToday, its second). After an end the same day the day goes on.
    void programStarted(Moment now, std::optional<int> switchedOnToday = std::nullopt);
    // The screen locked or the computer asleep; texts: the sheet's break and target then. A
    // second report while away changes nothing.
    void awayBegan(Moment now, const DayTexts& texts);
    // Unlocked, or woken up onto an open screen: back at the computer, a first moment.
    void awayEnded(Moment now);
    // Woken up onto a locked screen: a first moment, still away.
    void arrived(Moment now);
    void programEnding(Moment now, const DayTexts& texts);
    // "calc" filed the row of the sheet's load day (Monday's at the weekend).
    void calcFiled(Moment now, std::chrono::year_month_day loadDay);
    // The offered day was filed.
    void dayFiled(Moment now, int weekday);
    // "clear all"
    void clear();

    // What is known of a weekday of now's week as seen at now; today and the days after it are
    // not known yet.
    [[nodiscard]] DayNote note(Moment now, int weekday) const;
    // The earlier weekdays of now's week known and not filed, Monday first.
    [[nodiscard]] std::vector<UnfiledDay> unfiledDays(Moment now) const;
    // The records as seen at now (a day that ended meanwhile has its last moment).
    [[nodiscard]] std::array<DayRecord, 5> records(Moment now) const;

    // The stored form: lines of their own, each beginning with "week", to stand in the
    // times-away file beside the day's; a text that is not one reads as none.
    [[nodiscard]] std::string toText() const;
    [[nodiscard]] static std::optional<UnfiledWeek> fromText(std::string_view text);
    // A longer break or target is no value of the sheet's: such a day is not offered.
    static constexpr std::size_t MaxFieldBytes = 256;

    friend bool operator==(const UnfiledWeek&, const UnfiledWeek&) = default;

private:
    // Ends the day before now's, and starts the week anew when now falls in a later one.
    void reachDay(const Moment& now);
    [[nodiscard]] DayRecord* today();
    void noteFirst(int second);

    std::chrono::year_month_day monday_{}; // the week's Monday
    std::chrono::year_month_day day_{};    // the day of the latest report
    std::array<DayRecord, 5> days_{};
    bool running_ = false; // the program runs (a start not yet followed by its end)
    // The time away still open: since its second of day_ (-1: since before day_), and the texts
    // it began with.
    std::optional<int> awaySince_;
    std::optional<DayTexts> awayTexts_; // none when they were too long to keep
};

// The notification's texts for a forgotten day, and what taking it says.
struct UnfiledDayTexts {
    std::string summary;   // "Dienstag nicht eingetragen"
    std::string body;      // "Am Rechner von 08:02 bis 17:32, Pause 45 Minuten: Saldo 1,75 h"
    std::string filedLine; // "Dienstag eingetragen: 08:02 bis 17:32, Pause 45 Minuten"
};

// The day's balance comes from CALC over the day's times, break and target; a text that is no
// number stops it.
[[nodiscard]] std::variant<UnfiledDayTexts, FieldError> TextsOf(const UnfiledDay& day,
                                                                const NumberFormat& format);

// "Für Montag ist nichts bekannt." / "Montag ist schon eingetragen."
[[nodiscard]] std::string NothingToOfferText(int weekday, DayKnowledge knowledge);

// "Montag" ... "Freitag"
[[nodiscard]] std::string_view WeekdayName(int weekday);

// Files the day's balance into its row as "calc" would have on that day: CALC over the day's
// times, break and target, then the row, its minutes and the week's totals (FileBalance). The
// day's entry of the fields (arrival, leaving, break, target, diff_h) stays as it was. On an
// error nothing is written; rowRed: the filed text is negative.
std::optional<FieldError> FileUnfiledDay(WorkTimeFields& fields, const UnfiledDay& day,
                                         const NumberFormat& format, bool& rowRed);

} // namespace uhr
