/*
 * Follows a week at the computer through reports of starts, ends and times away, and derives which
 * working days before today are still without an entry. Every report that carries a moment first
 * calls reachDay, which closes the day before and drops the records when the week changes, and
 * then notes its own news. Queries for a moment do the same on a copy and leave the object as it
 * was. A day found this way goes through CALC, for the texts of the offer or, followed by
 * FileBalance, into the fields. toText and fromText carry the state from one run to the next.
 */
#include "core/unfiled_days.h"

#include "core/calendar_week.h"
#include "core/stored_words.h"
#include "core/time_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace uhr {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr int SecondsPerDay = 24 * 60 * 60;

// Counting in sys_days carries across the ends of months and years: Wednesday 1 January 2025 gives
// 30 December 2024. The date must be a real one.
year_month_day MondayOf(year_month_day date) {
    const sys_days day{date};
    return year_month_day{day - days{WeekdayIndex(date)}};
}

// Decoded refuses a longer text, and one refused word makes the whole stored week unreadable. Such
// texts are therefore kept out before they are stored.
bool Fits(const DayTexts& texts) {
    return texts.pause_min.size() <= UnfiledWeek::MaxFieldBytes &&
           texts.Arbeitszeit.size() <= UnfiledWeek::MaxFieldBytes;
}

// Seconds are dropped, not rounded: 28799 gives 7 and 479 % 60 = 59, so "07:59".
std::string HourMinute(int second) {
    return HourMinuteText(second / 3600, second / 60 % 60);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// x with two decimals, halves away from zero, and the format's decimal separator ("1,75").
std::string TwoDecimals(double x, const NumberFormat& format) {
    // Rounded before printing, because printf judges the binary value, which for 0.285 lies just
    // below the half.
    const double rounded = RoundHalfAwayFromZero(x, 2);
    char buffer[400]; // the longest double in this form has 312 characters
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string text = buffer;
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        text.replace(point, 1, format.decimal);
    }
    return text;
}

// The day's entry of the fields, as the day stood at its last moment.
void EnterDay(WorkTimeFields& f, const UnfiledDay& day) {
    const std::string from = HourMinute(day.first);
    const std::string to = HourMinute(day.last);
    f.kommt_h = from.substr(0, 2);
    f.kommt_min = from.substr(3, 2);
    f.geht_h = to.substr(0, 2);
    f.geht_min = to.substr(3, 2);
    f.pause_min = day.texts.pause_min;
    f.Arbeitszeit = day.texts.Arbeitszeit;
}

// --- the stored form -----------------------------------------------------------------------

// A field text as one word: "=" and the bytes, those outside the printable ASCII and "%" as %XX.
std::string Encoded(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    // The "=" makes even an empty text a word and tells it from the "-" for none. Blanks and
    // newlines become %20 and %0A, so a text can break neither the words nor the lines.
    std::string word = "=";
    for (const char c : text) {
        // char may be signed; without the cast a byte from 0x80 up could give a negative index
        // into Hex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte < 0x7F && byte != '%') {
            word += c;
        } else {
            word += '%';
            word += Hex[byte >> 4];
            word += Hex[byte & 0xF];
        }
    }
    return word;
}

std::optional<std::string> Decoded(std::string_view word) {
    if (word.empty() || word.front() != '=') {
        return std::nullopt;
    }
    word.remove_prefix(1);
    std::string text;
    while (!word.empty()) {
        if (word.front() != '%') {
            text += word.front();
            word.remove_prefix(1);
            continue;
        }
        unsigned value = 0;
        // Both digits must be there before from_chars gets a range of two characters.
        if (word.size() < 3) {
            return std::nullopt;
        }
        const auto [end, error] = std::from_chars(word.data() + 1, word.data() + 3, value, 16);
        if (error != std::errc() || end != word.data() + 3) {
            return std::nullopt;
        }
        text += static_cast<char>(value);
        word.remove_prefix(3);
    }
    // The limit is for the decoded bytes, as in Fits; the word itself may be three times as long.
    if (text.size() > UnfiledWeek::MaxFieldBytes) {
        return std::nullopt;
    }
    return text;
}

// A whole number from min to max, all digits but a leading "-".
std::optional<int> Whole(std::string_view text, int min, int max) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min ||
        value > max) {
        return std::nullopt;
    }
    return value;
}

// "-" for none, else a second of the day.
bool ReadSecond(std::string_view word, std::optional<int>& second) {
    if (word == "-") {
        second.reset();
        return true;
    }
    // A bad word leaves second empty just as "-" does; only the return value tells the two apart.
    second = Whole(word, 0, SecondsPerDay - 1);
    return second.has_value();
}

std::string SecondWord(std::optional<int> second) {
    return second ? std::to_string(*second) : "-";
}

} // namespace

// --- the reports ---------------------------------------------------------------------------

DayRecord* UnfiledWeek::today() {
    if (!day_.ok() || MondayOf(day_) != monday_) {
        return nullptr;
    }
    const int weekday = WeekdayIndex(day_);
    return weekday < 5 ? &days_[static_cast<std::size_t>(weekday)] : nullptr;
}

void UnfiledWeek::reachDay(const Moment& now) {
    if (now.date == day_) {
        return;
    }
    // Has to come before day_ and awaySince_ change, since both decide which record is closed and
    // how. Locked on Tuesday at 61200 and next heard of on Wednesday, Tuesday gets 61200 as its
    // last moment, with the texts of that time.
    if (DayRecord* ended = today()) {
        if (awaySince_ && *awaySince_ >= 0 && awayTexts_) {
            ended->last = *awaySince_; // away when the day ended: the night counts from then
            ended->texts = *awayTexts_;
        } else if (running_ || awaySince_) {
            ended->last.reset(); // at the computer past midnight, or away since the day before
        }
        // Otherwise the program's end has noted the last moment.
    }
    day_ = now.date;
    if (awaySince_) {
        // -1 stands for away since before this day. A day spent away from midnight to midnight
        // thus gets no last moment when it is closed in turn.
        awaySince_ = -1;
    }
    const year_month_day monday = MondayOf(now.date);
    if (monday != monday_) {
        monday_ = monday;
        days_ = {};
    }
}

// Keeps the earliest moment in whatever order they come: 28800 and then 28500 leave 28500. At
// weekends there is no record and nothing is noted.
void UnfiledWeek::noteFirst(int second) {
    if (DayRecord* day = today()) {
        day->first = day->first ? std::min(*day->first, second) : second;
    }
}

void UnfiledWeek::programStarted(Moment now, std::optional<int> switchedOnToday) {
    reachDay(now);
    if (DayRecord* day = today()) {
        day->last.reset(); // back after an end: the day goes on
    }
    noteFirst(now.second);
    if (switchedOnToday) {
        noteFirst(*switchedOnToday);
    }
    // Set only after reachDay, which needs the old values: if running_ is still set from a run
    // that never reported its end, and no time away was open, the day it stopped on gets no last
    // moment.
    running_ = true;
    awaySince_.reset();
    awayTexts_.reset();
}

void UnfiledWeek::awayBegan(Moment now, const DayTexts& texts) {
    reachDay(now);
    // The first report counts: locked at 43200 and asleep at 43500 stays one time away from 43200,
    // with the texts of the lock.
    if (awaySince_) {
        return;
    }
    awaySince_ = now.second;
    // Without texts the day can't be entered later, so reachDay then leaves it without a last
    // moment.
    awayTexts_ = Fits(texts) ? std::optional(texts) : std::nullopt;
}

void UnfiledWeek::awayEnded(Moment now) {
    // Must precede the resets: after a night away, reachDay takes yesterday's last moment from
    // awaySince_. The return then counts as a possible first moment of the new day.
    reachDay(now);
    awaySince_.reset();
    awayTexts_.reset();
    noteFirst(now.second);
}

// Notes presence only; a time away that is open stays open.
void UnfiledWeek::arrived(Moment now) {
    reachDay(now);
    noteFirst(now.second);
}

void UnfiledWeek::programEnding(Moment now, const DayTexts& texts) {
    reachDay(now);
    if (DayRecord* day = today()) {
        // A time away that lasted into the end counts from its start.
        const std::optional<int> last = awaySince_ ? awaySince_ : std::optional(now.second);
        const std::optional<DayTexts> lastTexts =
            awaySince_ ? awayTexts_ : (Fits(texts) ? std::optional(texts) : std::nullopt);
        // Away since before today (-1) or texts too long leave the end unknown. Emptying last also
        // removes an older end, so the day isn't offered with a wrong one.
        if (last && *last >= 0 && lastTexts) {
            day->last = *last;
            day->texts = *lastTexts;
        } else {
            day->last.reset();
        }
    }
    // With running_ off and no time away, reachDay later leaves the last moment noted here alone.
    // An open time away is kept, and reachDay derives the same end from it again.
    running_ = false;
}

void UnfiledWeek::calcFiled(Moment now, year_month_day loadDay) {
    reachDay(now);
    if (!loadDay.ok() || MondayOf(loadDay) != monday_) {
        return; // a sheet loaded in an earlier week files no day of this one
    }
    const int weekday = WeekdayIndex(loadDay);
    // The flag goes to the day the sheet was loaded, not to today: loaded on Thursday and
    // calculated on Friday, it marks Thursday. Saturday and Sunday mark Monday.
    days_[static_cast<std::size_t>(weekday < 5 ? weekday : 0)].filed = true;
}

void UnfiledWeek::dayFiled(Moment now, int weekday) {
    // Before the flag is set, so that it lands in the week of now and isn't wiped by the next
    // report.
    reachDay(now);
    if (weekday >= 0 && weekday < 5) {
        days_[static_cast<std::size_t>(weekday)].filed = true;
    }
}

void UnfiledWeek::clear() {
    // Only the records go. The day reached, running_ and an open time away stay, so the reports
    // that follow carry on from the right state.
    days_ = {};
}

// --- what is known -------------------------------------------------------------------------

std::array<DayRecord, 5> UnfiledWeek::records(Moment now) const {
    // The copy closes days no report has closed yet: locked on Tuesday and asked on Wednesday,
    // Tuesday already has its last moment, though the stored state still has it open.
    UnfiledWeek seen = *this;
    seen.reachDay(now);
    return seen.days_;
}

DayNote UnfiledWeek::note(Moment now, int weekday) const {
    if (weekday < 0 || weekday >= 5) {
        return {};
    }
    const DayRecord record = records(now).at(static_cast<std::size_t>(weekday));
    // Tested first, so a filed day counts as filed even when it is today or its times are unknown.
    if (record.filed) {
        return {DayKnowledge::Filed, {}};
    }
    // On Saturday and Sunday the index is 5 or 6, so all five working days are over. A last moment
    // before the first gives no usable span.
    if (weekday >= WeekdayIndex(now.date) || !record.first || !record.last ||
        *record.first > *record.last) {
        return {}; // today and later days are not over
    }
    return {DayKnowledge::Unfiled, {weekday, *record.first, *record.last, record.texts}};
}

std::vector<UnfiledDay> UnfiledWeek::unfiledDays(Moment now) const {
    std::vector<UnfiledDay> found;
    for (int weekday = 0; weekday < 5; ++weekday) {
        if (const DayNote n = note(now, weekday); n.knowledge == DayKnowledge::Unfiled) {
            found.push_back(n.day);
        }
    }
    return found;
}

// --- the stored form -----------------------------------------------------------------------

std::string UnfiledWeek::toText() const {
    // Without a week there is nothing to store; fromText reads the empty text as a fresh week.
    if (!monday_.ok()) {
        return {};
    }
    std::string text = "week " + IsoDateText(monday_) + '\n';
    if (day_.ok()) {
        text += "week-latest " + IsoDateText(day_) + '\n';
    }
    if (running_) {
        text += "week-running\n";
    }
    if (awaySince_) {
        text +=
            "week-away " + std::to_string(*awaySince_) + ' ' +
            (awayTexts_ ? Encoded(awayTexts_->pause_min) + ' ' + Encoded(awayTexts_->Arbeitszeit)
                        : std::string("- -")) +
            '\n';
    }
    for (std::size_t i = 0; i < days_.size(); ++i) {
        const DayRecord& d = days_[i];
        // Untouched days are left out, and fromText leaves them at their defaults.
        if (d == DayRecord{}) {
            continue;
        }
        text += "weekday " + std::to_string(i) + ' ' + SecondWord(d.first) + ' ' +
                SecondWord(d.last) + ' ' + (d.filed ? "filed" : "open") + ' ' +
                Encoded(d.texts.pause_min) + ' ' + Encoded(d.texts.Arbeitszeit) + '\n';
    }
    return text;
}

std::optional<UnfiledWeek> UnfiledWeek::fromText(std::string_view text) {
    UnfiledWeek week;
    if (text.empty()) {
        return week;
    }
    std::array<bool, 5> seen{};
    bool dated = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // cut short
        }
        const std::vector<std::string_view> words = Words(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (words.empty()) {
            return std::nullopt;
        }
        const std::string_view key = words.front();
        // A second "week" line fails the test of dated, falls through to the last branch and voids
        // the text.
        if (key == "week" && words.size() == 2 && !dated) {
            const auto monday = DateFromText(words[1]);
            // today() compares this date with a computed Monday; with another weekday here no
            // record would ever be found.
            if (!monday || MondayOf(*monday) != *monday) {
                return std::nullopt;
            }
            week.monday_ = *monday;
            dated = true;
        } else if (key == "week-latest" && words.size() == 2) {
            const auto day = DateFromText(words[1]);
            if (!day) {
                return std::nullopt;
            }
            week.day_ = *day;
        } else if (key == "week-running" && words.size() == 1) {
            week.running_ = true;
        } else if (key == "week-away" && words.size() == 4) {
            week.awaySince_ = Whole(words[1], -1, SecondsPerDay - 1);
            if (!week.awaySince_) {
                return std::nullopt;
            }
            // Only "-" twice means no texts. A single one goes to Decoded, which refuses it for
            // lack of "=".
            if (words[2] != "-" || words[3] != "-") {
                auto pause = Decoded(words[2]);
                auto target = Decoded(words[3]);
                if (!pause || !target) {
                    return std::nullopt;
                }
                week.awayTexts_ = DayTexts{std::move(*pause), std::move(*target)};
            }
        } else if (key == "weekday" && words.size() == 7) {
            const std::optional<int> index = Whole(words[1], 0, 4);
            // A day given twice would let the later line overwrite the earlier, so it voids the
            // text.
            if (!index || seen[static_cast<std::size_t>(*index)]) {
                return std::nullopt;
            }
            seen[static_cast<std::size_t>(*index)] = true;
            DayRecord& d = week.days_[static_cast<std::size_t>(*index)];
            auto pause = Decoded(words[5]);
            auto target = Decoded(words[6]);
            if (!ReadSecond(words[2], d.first) || !ReadSecond(words[3], d.last) || !pause ||
                !target || (words[4] != "filed" && words[4] != "open")) {
                return std::nullopt;
            }
            d.filed = words[4] == "filed";
            d.texts = {std::move(*pause), std::move(*target)};
        } else {
            return std::nullopt;
        }
    }
    // The records are mere weekdays and mean nothing without the Monday they belong to.
    if (!dated) {
        return std::nullopt;
    }
    return week;
}

// --- the offer's texts and the filing ------------------------------------------------------

std::string_view WeekdayName(int weekday) {
    static constexpr std::array<std::string_view, 5> Names{"Montag", "Dienstag", "Mittwoch",
                                                           "Donnerstag", "Freitag"};
    return weekday >= 0 && weekday < 5 ? Names[static_cast<std::size_t>(weekday)] : "";
}

std::variant<UnfiledDayTexts, FieldError> TextsOf(const UnfiledDay& day,
                                                  const NumberFormat& format) {
    // Works on fields of its own, so making the offer changes nothing the user sees.
    WorkTimeFields f;
    EnterDay(f, day);
    f.txt_woche.fill("0"); // the balance of this day only
    if (auto error = CALC(f, format)) {
        return *error;
    }
    // The balance comes back as text, so it has to be read in the format given to CALC.
    const std::optional<double> balance = NumberFromText(f.diff_h, format);
    if (!balance) {
        return FieldError{"diff_h", f.diff_h, FieldProblem::NotANumber};
    }
    const std::string name(WeekdayName(day.weekday));
    const std::string times = HourMinute(day.first) + " bis " + HourMinute(day.last) + ", Pause " +
                              std::string(Trimmed(day.texts.pause_min)) + " Minuten";
    return UnfiledDayTexts{name + " nicht eingetragen",
                           "Am Rechner von " + times + ": Saldo " + TwoDecimals(*balance, format) +
                               " h",
                           name + " eingetragen: " + times};
}

std::string NothingToOfferText(int weekday, DayKnowledge knowledge) {
    const std::string name(WeekdayName(weekday));
    // Any other knowledge, Unfiled included, gets the second text.
    return knowledge == DayKnowledge::Filed ? name + " ist schon eingetragen."
                                            : "Für " + name + " ist nichts bekannt.";
}

std::optional<FieldError> FileUnfiledDay(WorkTimeFields& fields, const UnfiledDay& day,
                                         const NumberFormat& format, bool& rowRed) {
    // Comes before the cast to size_t, which would turn -1 into a huge row index.
    if (day.weekday < 0 || day.weekday >= 5) {
        return FieldError{"txt_woche(" + std::to_string(day.weekday) + ")", {}};
    }
    // All the work is done on a copy, so an error from CALC or FileBalance leaves fields and
    // rowRed as they were.
    WorkTimeFields f = fields;
    EnterDay(f, day);
    if (auto error = CALC(f, format)) {
        return error;
    }
    bool red = false;
    if (auto error = FileBalance(f, static_cast<std::size_t>(day.weekday), format, red)) {
        return error;
    }
    // Today's entry is the user's.
    f.kommt_h = fields.kommt_h;
    f.kommt_min = fields.kommt_min;
    f.geht_h = fields.geht_h;
    f.geht_min = fields.geht_min;
    f.pause_min = fields.pause_min;
    f.Arbeitszeit = fields.Arbeitszeit;
    f.diff_h = fields.diff_h;
    f.diff_h_red = fields.diff_h_red;
    // What CALC and FileBalance changed beyond the fields restored above reaches the caller here.
    // rowRed follows at once, so the two change together or not at all.
    fields = std::move(f);
    rowRed = red;
    return std::nullopt;
}

} // namespace uhr
