/*
 * Collects one local day's times away and first moments at the computer, and turns them into a
 * line-based text and back. The reports of starts, ends, locks and sleep go through reachDay
 * first, so data of another date is gone before the event counts. Lock and sleep share the single
 * open start awaySince_: whichever comes first sets it, and endAway closes it once neither holds
 * any more. The program's end is bridged by endedAt_, which toText stores and the next
 * programStarted turns into a period.
 */
#include "core/away_periods.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace uhr {

namespace {

constexpr int SecondsPerDay = 24 * 60 * 60;
constexpr std::string_view Header = "Uhr away periods 1";

// The smaller second wins, not the first reported, so a clock set back within the day can still
// lower the value.
std::optional<int> Earlier(std::optional<int> known, int second) {
    return known ? std::min(*known, second) : second;
}

std::string_view CauseName(AwayCause cause) {
    switch (cause) {
    case AwayCause::Locked:
        return "locked";
    case AwayCause::Asleep:
        return "asleep";
    case AwayCause::ProgramEnded:
        return "ended";
    }
    return "locked";
}

// Compares against CauseName so that the stored words stand in one place. A new cause must also
// join this list, or fromText rejects the texts that name it.
std::optional<AwayCause> CauseFromName(std::string_view name) {
    for (const AwayCause cause : {AwayCause::Locked, AwayCause::Asleep, AwayCause::ProgramEnded}) {
        if (name == CauseName(cause)) {
            return cause;
        }
    }
    return std::nullopt;
}

// A second of the day, all digits, nothing else.
std::optional<int> SecondOfDay(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus, so "-0" would pass as 0 without the test of the first character.
    // "86399" is the last second accepted, "86400" names none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
        text.front() == '-' || value < 0 || value >= SecondsPerDay) {
        return std::nullopt;
    }
    return value;
}

// Splits at each single blank, so two blanks in a row give an empty word that no key or number
// matches. The words are views into the line and live no longer than its text.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t blank = line.find(' ');
        words.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos) {
            break;
        }
        line.remove_prefix(blank + 1);
    }
    return words;
}

std::optional<std::chrono::year_month_day> DateFromText(std::string_view text) {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    // The fixed length makes the reads at positions 0, 5 and 8 stay inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    // Digits must fill the whole width: "1 " as a month stops after one character and fails.
    const auto part = [&text](std::size_t at, std::size_t length, auto& value) {
        const char* first = text.data() + at;
        const auto [end, error] = std::from_chars(first, first + length, value);
        return error == std::errc() && end == first + length;
    };
    if (!part(0, 4, y) || !part(5, 2, m) || !part(8, 2, d)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m},
                                           std::chrono::day{d}};
    // The parts may be numbers and still no date, such as 2023-02-29.
    return date.ok() ? std::optional(date) : std::nullopt;
}

} // namespace

// Any other date empties the day, an earlier one too. locked_ and asleep_ stay, since a lock or
// sleep can last past midnight.
void AwayDay::reachDay(const Moment& now) {
    if (now.date == date_) {
        return;
    }
    date_ = now.date;
    periods_.clear();
    firstStart_.reset();
    firstUnlock_.reset();
    firstResume_.reset();
    endedAt_.reset();
    // An open start turns into -1 instead of being reset: beginAway then sees it as taken, and
    // endAway drops it. A lock at 23:00 that ends at 07:00 thus gives no period.
    if (awaySince_) {
        awaySince_ = -1;
    }
}

void AwayDay::beginAway(const Moment& now) {
    // The first start counts: locked at 43320 and asleep at 43500 is one absence from 43320 on.
    if (!awaySince_) {
        awaySince_ = now.second;
    }
}

// Closes the open absence in any case, even when it yields no period, so that the next one starts
// afresh. From 43320 to 46140 gives a period of 769 - 722 = 47 minutes.
std::optional<AwayPeriod> AwayDay::endAway(const Moment& now, AwayCause cause) {
    const std::optional<int> since = awaySince_;
    awaySince_.reset();
    // Dropped are a start before midnight, an end not after its start (the clock went back) and
    // whatever exceeds MaxPeriods, which fromText would refuse to read.
    if (!since || *since < 0 || now.second <= *since || periods_.size() >= MaxPeriods) {
        return std::nullopt;
    }
    const AwayPeriod period{*since, now.second, cause, false};
    periods_.push_back(period);
    return period;
}

std::optional<AwayPeriod> AwayDay::programStarted(Moment now) {
    reachDay(now);
    firstStart_ = Earlier(firstStart_, now.second);
    const std::optional<int> ended = endedAt_;
    // Reset at once, so a second start without an end between them gives no second period.
    endedAt_.reset();
    if (!ended) {
        return std::nullopt;
    }
    // Lends the stored end to endAway as the open start. A day just read by fromText has no open
    // start that this could replace.
    awaySince_ = *ended;
    return endAway(now, AwayCause::ProgramEnded);
}

// Must run before toText, or the stored day lacks the end that the next start needs.
void AwayDay::programEnding(Moment now) {
    reachDay(now);
    endedAt_ = now.second;
}

std::optional<AwayPeriod> AwayDay::lockReported(bool locked, Moment now) {
    reachDay(now);
    if (locked) {
        locked_ = true;
        beginAway(now);
        return std::nullopt;
    }
    if (!locked_) {
        return std::nullopt; // the second locker's word on a lock already ended, or no lock
    }
    locked_ = false;
    firstUnlock_ = Earlier(firstUnlock_, now.second);
    // Still asleep, the absence stays open and sleepReported ends it; the cause is therefore the
    // state that ended last.
    return asleep_ ? std::nullopt : endAway(now, AwayCause::Locked);
}

std::optional<AwayPeriod> AwayDay::sleepReported(bool asleep, Moment now) {
    reachDay(now);
    if (asleep) {
        asleep_ = true;
        beginAway(now);
        return std::nullopt;
    }
    // A wake-up without a reported sleep changes nothing and is no first resume.
    if (!asleep_) {
        return std::nullopt;
    }
    asleep_ = false;
    firstResume_ = Earlier(firstResume_, now.second);
    // Woken up on a locked screen: away until it is unlocked.
    return locked_ ? std::nullopt : endAway(now, AwayCause::Asleep);
}

std::optional<Arrival> AwayDay::arrival(Moment now, std::optional<int> switchedOnToday) const {
    std::optional<Arrival> earliest;
    const auto consider = [&earliest](std::optional<int> second, ArrivalSource source) {
        // On a tie the source considered first stays, so FirstStart goes before FirstUnlock,
        // FirstResume and SwitchOn.
        if (second && (!earliest || *second < earliest->second)) {
            earliest = Arrival{*second, source};
        }
    };
    // A const method cannot call reachDay, so moments of another date are passed over here
    // instead.
    if (now.date == date_) {
        consider(firstStart_, ArrivalSource::FirstStart);
        consider(firstUnlock_, ArrivalSource::FirstUnlock);
        consider(firstResume_, ArrivalSource::FirstResume);
    }
    consider(switchedOnToday, ArrivalSource::SwitchOn);
    return earliest;
}

std::optional<int> AwayDay::take(const AwayPeriod& period, Moment now) {
    reachDay(now);
    // Leaves out the taken flag, which may have changed since the caller got its copy.
    auto found = std::find_if(periods_.begin(), periods_.end(), [&period](const AwayPeriod& p) {
        return p.from == period.from && p.to == period.to && p.cause == period.cause;
    });
    if (found == periods_.end()) {
        return std::nullopt;
    }
    found->taken = true;
    int minutes = 0;
    // Adds up the flags anew each time, so taking a period twice counts it once: periods of 47 and
    // 20 minutes give 47, then 67.
    for (const AwayPeriod& p : periods_) {
        if (p.taken) {
            minutes += p.minutes();
        }
    }
    return minutes;
}

void AwayDay::clear() {
    const std::chrono::year_month_day date = date_;
    // With an empty date reachDay sees a change and does the clearing. An absence still open
    // becomes -1 and gives no period later.
    date_ = {};
    reachDay({date, 0});
}

// A day that no event has reached yet is written as 0000-00-00, which fromText rejects.
std::string AwayDay::toText() const {
    std::string text(Header);
    text += '\n';
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(date_.year()),
                  static_cast<unsigned>(date_.month()), static_cast<unsigned>(date_.day()));
    text += "date ";
    text += date;
    text += '\n';
    const auto line = [&text](std::string_view key, std::optional<int> second) {
        if (second) {
            text += std::string(key) + ' ' + std::to_string(*second) + '\n';
        }
    };
    line("start", firstStart_);
    line("unlock", firstUnlock_);
    line("resume", firstResume_);
    line("ended", endedAt_);
    for (const AwayPeriod& p : periods_) {
        text += "period " + std::to_string(p.from) + ' ' + std::to_string(p.to) + ' ' +
                std::string(CauseName(p.cause)) + (p.taken ? " taken" : "") + '\n';
    }
    return text;
}

// Takes a text whole or not at all: an unknown line, a second date or a bad value rejects
// everything. After the header the order of lines is free.
std::optional<AwayDay> AwayDay::fromText(std::string_view text) {
    if (text.size() > MaxTextBytes) {
        return std::nullopt;
    }
    AwayDay day;
    bool header = false;
    bool dated = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // cut short
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!header) {
            if (line != Header) {
                return std::nullopt;
            }
            header = true;
            continue;
        }
        const std::vector<std::string_view> words = Words(line);
        // An empty line has no words, and front() needs one.
        if (words.empty()) {
            return std::nullopt;
        }
        const std::string_view key = words.front();
        if (key == "date" && words.size() == 2 && !dated) {
            const auto date = DateFromText(words[1]);
            if (!date) {
                return std::nullopt;
            }
            day.date_ = *date;
            dated = true;
        } else if ((key == "start" || key == "unlock" || key == "resume" || key == "ended") &&
                   words.size() == 2) {
            const std::optional<int> second = SecondOfDay(words[1]);
            if (!second) {
                return std::nullopt;
            }
            std::optional<int>& field = key == "start"    ? day.firstStart_
                                        : key == "unlock" ? day.firstUnlock_
                                        : key == "resume" ? day.firstResume_
                                                          : day.endedAt_;
            field = second;
        } else if (key == "period" && (words.size() == 4 || words.size() == 5)) {
            const std::optional<int> from = SecondOfDay(words[1]);
            const std::optional<int> to = SecondOfDay(words[2]);
            const std::optional<AwayCause> cause = CauseFromName(words[3]);
            // The same limits that endAway keeps, so a day read back holds no period that could
            // not have been recorded.
            if (!from || !to || !cause || *to <= *from || day.periods_.size() >= MaxPeriods ||
                (words.size() == 5 && words[4] != "taken")) {
                return std::nullopt;
            }
            day.periods_.push_back({*from, *to, *cause, words.size() == 5});
        } else {
            return std::nullopt;
        }
    }
    // Also the way out for an empty text and for one with only the header.
    if (!dated) {
        return std::nullopt;
    }
    return day;
}

} // namespace uhr
