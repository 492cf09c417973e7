/*
 * Tracks when the user is away during one day and keeps the day's finished periods. A lock, a
 * sleep or a program end opens at most one period in awaySince_ or openAtEnd_, and the matching
 * unlock, wake or start closes it through endAway, which files it in periods_ and returns it.
 * Events that change the record pass through reachDay first, so what belonged to another date is
 * gone before the new moment is noted. toText and fromText carry the day across a restart, where
 * programStarted joins up whatever was left open.
 */
#include "core/away_periods.h"

#include "core/stored_words.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>

namespace uhr {

namespace {

constexpr int SecondsPerDay = 24 * 60 * 60;
constexpr int MaxOffset = 18 * 60 * 60;
// toText writes form 2 only, while fromText reads both. Form 1 has no UTC offsets, so its moments
// are read with offset 0.
constexpr std::string_view HeaderForm1 = "Uhr away periods 1";
constexpr std::string_view HeaderForm2 = "Uhr away periods 2";

// Keeps the smaller second, not the first one reported: with 30000 known, a report at 28800 after
// the clock was set back gives 28800.
std::optional<int> Earlier(std::optional<int> known, int second) {
    return known ? std::min(*known, second) : second;
}

// These words go into the stored text, so changing one makes readLine refuse texts that hold the
// old word. The return after the switch serves a value outside the named cases.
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

// Searches through CauseName so that each word is spelled in one place. A new cause must be added
// to this list as well as to the switch, or a text naming it is refused when read back.
std::optional<AwayCause> CauseFromName(std::string_view name) {
    for (const AwayCause cause : {AwayCause::Locked, AwayCause::Asleep, AwayCause::ProgramEnded}) {
        if (name == CauseName(cause)) {
            return cause;
        }
    }
    return std::nullopt;
}

// A whole number, digits with at most a leading minus, nothing else.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12x" is caught by comparing end
    // with the end of the text. A number too large for int comes back as an error, not as a
    // wrapped value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A second of the day, all digits.
std::optional<int> SecondOfDay(std::string_view text) {
    const std::optional<int> value = Number(text);
    // The test for a minus catches "-0", which parses to 0 and would pass the range check. Calling
    // front() is possible because Number has already refused an empty text.
    if (!value || text.front() == '-' || *value < 0 || *value >= SecondsPerDay) {
        return std::nullopt;
    }
    return value;
}

// Seconds ahead of UTC, as far as any zone is.
std::optional<int> Offset(std::string_view text) {
    const std::optional<int> value = Number(text);
    if (!value || *value < -MaxOffset || *value > MaxOffset) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Any other date, earlier or later, empties the record. lockedBy_ and asleep_ stay, since a screen
// locked before midnight is still locked after it.
void AwayDay::reachDay(const Moment& now) {
    if (now.date == date_) {
        return;
    }
    date_ = now.date;
    periods_.clear();
    firstStart_.reset();
    firstUnlock_.reset();
    firstResume_.reset();
    openAtEnd_.reset();
    // The open period is kept but marked, so a further lock or sleep can't start a new one in its
    // place, and endAway drops it instead of filing a period that began on another date.
    if (awaySince_) {
        awaySince_->beforeToday = true;
    }
}

// The first cause wins and later ones change nothing. Locked at 36000, asleep at 36600, woken and
// then unlocked at 39600 gives one period from 36000 to 39600 with the cause Locked.
void AwayDay::beginAway(const Moment& now, AwayCause cause) {
    if (!awaySince_) {
        awaySince_ = Since{now.second, now.offset, cause, false};
    }
}

std::optional<AwayPeriod> AwayDay::endAway(const Moment& now) {
    const std::optional<Since> since = awaySince_;
    // Reset before the checks, so the absence is over even when no period comes of it. The limit
    // on periods_ matches the one in readLine; a longer list would be written by toText but
    // refused by fromText.
    awaySince_.reset();
    if (!since || since->beforeToday || periods_.size() >= MaxPeriods) {
        return std::nullopt;
    }
    const AwayPeriod period{since->second, now.second,    since->cause,
                            false,         since->offset, now.offset};
    if (period.seconds() <= 0) {
        return std::nullopt; // the clock was set back meanwhile
    }
    const bool known = std::any_of(periods_.begin(), periods_.end(),
                                   [&period](const AwayPeriod& p) { return p.samePeriod(period); });
    if (known) {
        return std::nullopt;
    }
    periods_.push_back(period);
    return period;
}

std::optional<AwayPeriod> AwayDay::programStarted(Moment now) {
    reachDay(now);
    firstStart_ = Earlier(firstStart_, now.second);
    // A period away the file still has open is one the program did not end in order (a crash,
    // a power cut): it stays open across that end as well.
    const std::optional<Since> open = openAtEnd_ ? openAtEnd_ : awaySince_;
    openAtEnd_.reset();
    if (!open) {
        return std::nullopt;
    }
    // endAway works on awaySince_, so the period carried over is put there first. Ended at 43200
    // and started again at 45000 on the same date gives a period between these two, while an end
    // on an earlier date was already dropped by reachDay.
    awaySince_ = open;
    return endAway(now);
}

void AwayDay::programEnding(Moment now) {
    reachDay(now);
    // An absence already open today keeps its own start and cause across the end, so a lock at
    // 40000 followed by a program end at 41000 still counts from 40000. Otherwise the period away
    // begins with the end itself.
    if (awaySince_ && !awaySince_->beforeToday) {
        openAtEnd_ = awaySince_;
        awaySince_.reset();
    } else {
        openAtEnd_ = Since{now.second, now.offset, AwayCause::ProgramEnded, false};
    }
}

std::optional<AwayPeriod> AwayDay::lockReported(bool locked, Moment now, std::string_view source) {
    reachDay(now);
    if (locked) {
        if (std::find(lockedBy_.begin(), lockedBy_.end(), source) == lockedBy_.end()) {
            lockedBy_.emplace_back(source);
        }
        beginAway(now, AwayCause::Locked);
        return std::nullopt;
    }
    if (lockedBy_.empty()) {
        return std::nullopt; // the second locker's word on a lock already ended, or no lock
    }
    // One unlock clears all sources, because several may report the same lock. Waiting for each to
    // report would leave the user away if one stayed silent.
    lockedBy_.clear();
    firstUnlock_ = Earlier(firstUnlock_, now.second);
    // When the unlock is reported before the wake-up, the period stays open and sleepReported
    // closes it.
    return asleep_ ? std::nullopt : endAway(now);
}

std::optional<AwayPeriod> AwayDay::lockerGone(std::string_view source, Moment now) {
    const auto found = std::find(lockedBy_.begin(), lockedBy_.end(), source);
    if (found == lockedBy_.end()) {
        return std::nullopt;
    }
    reachDay(now);
    // Only this source's lock is withdrawn; the period ends when no other source holds one and the
    // machine is awake. firstUnlock_ is left alone, since nobody reported an unlock. The iterator
    // is still valid here because reachDay does not touch lockedBy_.
    lockedBy_.erase(found);
    return lockedBy_.empty() && !asleep_ ? endAway(now) : std::nullopt;
}

std::optional<AwayPeriod> AwayDay::sleepReported(bool asleep, Moment now) {
    reachDay(now);
    if (asleep) {
        asleep_ = true;
        beginAway(now, AwayCause::Asleep);
        return std::nullopt;
    }
    // A wake-up without a reported sleep is ignored, so it sets no firstResume_ and can't close a
    // period opened by a lock.
    if (!asleep_) {
        return std::nullopt;
    }
    asleep_ = false;
    firstResume_ = Earlier(firstResume_, now.second);
    // Woken up on a locked screen: away until it is unlocked.
    return lockedBy_.empty() ? endAway(now) : std::nullopt;
}

std::optional<Arrival> AwayDay::arrival(Moment now, std::optional<int> switchedOnToday) const {
    std::optional<Arrival> earliest;
    const auto consider = [&earliest](std::optional<int> second, ArrivalSource source) {
        // The comparison is strict, so on a tie the source considered first stays: a start and a
        // switch-on both at 28800 give FirstStart.
        if (second && (!earliest || *second < earliest->second)) {
            earliest = Arrival{*second, source};
        }
    };
    // A const method can't call reachDay, so moments recorded for another date are left out by
    // this test. switchedOnToday comes from the caller and counts either way.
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
    auto found = std::find_if(periods_.begin(), periods_.end(),
                              [&period](const AwayPeriod& p) { return p.samePeriod(period); });
    if (found == periods_.end()) {
        return std::nullopt;
    }
    found->taken = true;
    // The result is the day's total, not this period's share: with 30 minutes taken before, taking
    // a period of 15 returns 45. Taking the same period again returns the same total, since the
    // flag is only set, never added up.
    int minutes = 0;
    for (const AwayPeriod& p : periods_) {
        if (p.taken) {
            minutes += p.minutes();
        }
    }
    return minutes;
}

bool AwayDay::taken(const AwayPeriod& period, Moment now) const {
    return now.date == date_ &&
           std::any_of(periods_.begin(), periods_.end(),
                       [&period](const AwayPeriod& p) { return p.taken && p.samePeriod(period); });
}

std::vector<AwayPeriod> AwayDay::untakenBreaks(Moment now) const {
    std::vector<AwayPeriod> breaks;
    if (now.date == date_) {
        std::copy_if(periods_.begin(), periods_.end(), std::back_inserter(breaks),
                     [](const AwayPeriod& p) { return !p.taken && WorthOffering(p); });
    }
    return breaks;
}

void AwayDay::clear() {
    const std::chrono::year_month_day date = date_;
    // Emptying date_ makes reachDay see a new day and clear the record, then put the date back. An
    // absence still open is thereby marked beforeToday, so its end files no period.
    date_ = {};
    reachDay({date, 0});
}

std::string AwayDay::toText() const {
    std::string text(HeaderForm2);
    text += '\n';
    text += "date ";
    text += IsoDateText(date_);
    text += '\n';
    const auto line = [&text](std::string_view key, std::optional<int> second) {
        if (second) {
            text += std::string(key) + ' ' + std::to_string(*second) + '\n';
        }
    };
    line("start", firstStart_);
    line("unlock", firstUnlock_);
    line("resume", firstResume_);
    const auto open = [&text](std::string_view key, const Since& since) {
        text += std::string(key) + ' ' + std::to_string(since.second) + ' ' +
                std::to_string(since.offset) + ' ' + std::string(CauseName(since.cause)) + '\n';
    };
    if (openAtEnd_) {
        open("ended", *openAtEnd_);
    }
    // The text has no mark for beforeToday, and readLine sets it to false. A period open since
    // another date would therefore come back as one of today's, so it is not written.
    if (awaySince_ && !awaySince_->beforeToday) {
        open("away", *awaySince_);
    }
    for (const AwayPeriod& p : periods_) {
        text += "period " + std::to_string(p.from) + ' ' + std::to_string(p.fromOffset) + ' ' +
                std::to_string(p.to) + ' ' + std::to_string(p.toOffset) + ' ' +
                std::string(CauseName(p.cause)) + (p.taken ? " taken" : "") + '\n';
    }
    return text;
}

// One line after the header of the given form; false when it is none of ours.
bool AwayDay::readLine(const std::vector<std::string_view>& words, int form) {
    const std::string_view key = words.front();
    if (key == "date" && words.size() == 2) {
        const auto date = DateFromText(words[1]);
        // A date_ that is already valid means a second date line, which is refused.
        if (!date || date_.ok()) {
            return false;
        }
        date_ = *date;
        return true;
    }
    if ((key == "start" || key == "unlock" || key == "resume") && words.size() == 2) {
        const std::optional<int> second = SecondOfDay(words[1]);
        if (!second) {
            return false;
        }
        std::optional<int>& field = key == "start"    ? firstStart_
                                    : key == "unlock" ? firstUnlock_
                                                      : firstResume_;
        field = second;
        return true;
    }
    if (key == "ended" || (key == "away" && form >= 2)) {
        // Form 1: "ended <second>"; form 2 adds the offset and how the open period began.
        if (words.size() != (form == 1 ? 2U : 4U)) {
            return false;
        }
        const std::optional<int> second = SecondOfDay(words[1]);
        const std::optional<int> offset = form == 1 ? 0 : Offset(words[2]);
        const std::optional<AwayCause> cause =
            form == 1 ? AwayCause::ProgramEnded : CauseFromName(words[3]);
        if (!second || !offset || !cause) {
            return false;
        }
        (key == "ended" ? openAtEnd_ : awaySince_) = Since{*second, *offset, *cause, false};
        return true;
    }
    if (key == "period") {
        // Form 1: "period <from> <to> <cause> [taken]"; form 2 gives each moment its offset.
        const std::size_t fields = form == 1 ? 4 : 6;
        if ((words.size() != fields && words.size() != fields + 1) ||
            (words.size() == fields + 1 && words[fields] != "taken") ||
            periods_.size() >= MaxPeriods) {
            return false;
        }
        const std::optional<int> from = SecondOfDay(words[1]);
        const std::optional<int> fromOffset = form == 1 ? 0 : Offset(words[2]);
        const std::optional<int> to = SecondOfDay(words[form == 1 ? 2 : 3]);
        const std::optional<int> toOffset = form == 1 ? 0 : Offset(words[4]);
        const std::optional<AwayCause> cause = CauseFromName(words[fields - 1]);
        if (!from || !fromOffset || !to || !toOffset || !cause) {
            return false;
        }
        const AwayPeriod period{*from,       *to,      *cause, words.size() == fields + 1,
                                *fromOffset, *toOffset};
        if (period.seconds() <= 0) {
            return false;
        }
        // Written twice by an older run: one period, taken when either says so.
        const auto known =
            std::find_if(periods_.begin(), periods_.end(),
                         [&period](const AwayPeriod& p) { return p.samePeriod(period); });
        if (known != periods_.end()) {
            known->taken = known->taken || period.taken;
        } else {
            periods_.push_back(period);
        }
        return true;
    }
    return false;
}

// All or nothing: one line that can't be read refuses the whole text, so a caller never gets half
// a day. The header must be the first line; the others may come in any order.
std::optional<AwayDay> AwayDay::fromText(std::string_view text) {
    if (text.size() > MaxTextBytes) {
        return std::nullopt;
    }
    AwayDay day;
    int form = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // cut short
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (form == 0) {
            if (line == HeaderForm1) {
                form = 1;
            } else if (line == HeaderForm2) {
                form = 2;
            } else {
                return std::nullopt;
            }
            continue;
        }
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || !day.readLine(words, form)) {
            return std::nullopt;
        }
    }
    // Without a date line the moments belong to no day, so a text with only a header is refused
    // too.
    if (!day.date_.ok()) {
        return std::nullopt;
    }
    return day;
}

} // namespace uhr
