/*
 * Turns lock, locker and sleep reports into two records, the day's periods away and the week's
 * days, and turns ended periods and unfiled days into notifications. A report goes first to day_,
 * then through reported() to week_, and on to note(), which saves both records, clears outdated
 * offers, shows a new one and emits noted(). Clicks come back with the notice's id, which is
 * looked up in offers_ or dayOffers_; an id no longer there is ignored. programStarted() has to
 * run before the reports, because it replaces both records with the loaded ones, and
 * programEnding() comes last, because it flushes the writer.
 */
#include "app/away_tracker.h"

#include "core/calendar_week.h"
#include "core/time_text.h"
#include "core/uptime.h"
#include "platform/away_watch.h"
#include "platform/utf8.h"
#include "widgets/qt_date.h"
#include "widgets/save_failures.h"

#include <QTime>

#include <algorithm>
#include <memory>

namespace uhr {

namespace {

// The date of weekday (0 Monday … 6 Sunday) in the ISO week of date.
std::chrono::sys_days WeekdayOf(std::chrono::year_month_day date, int weekday) {
    // For Wednesday the 15th (index 2), weekday 0 gives 15 - 2, Monday the 13th, and weekday 6
    // gives 15 + 4, Sunday the 19th. Counting in sys_days carries this over month and year ends.
    return std::chrono::sys_days{date} + std::chrono::days{weekday - WeekdayIndex(date)};
}

constexpr unsigned char Normal = 1;
constexpr int DayCheckMs = 60 * 1000;

// second counts from midnight: 45059 gives 12:30, the odd 59 seconds dropped. QTime wraps at the
// day's end, so 86400 gives 00:00.
QString HourMinute(int second) {
    return QTime(0, 0).addSecs(second).toString(QStringLiteral("hh:mm"));
}

} // namespace

AwayTracker::AwayTracker(Services& services, DesktopNotifications& notifications, TimeSheet sheet,
                         QObject* parent)
    : QObject(parent), services_(services), notifications_(notifications), sheet_(std::move(sheet)),
      writer_(AwayStore(services.stateFolder)) {
    // Only the interval is set here; offer() starts the timer, and closeOffersOfOtherDays() stops
    // it once no break offer is left.
    dayCheck_.setInterval(DayCheckMs);
    connect(&dayCheck_, &QTimer::timeout, this, &AwayTracker::closeOffersOfOtherDays);
}

void AwayTracker::listenTo(AwayWatch& watch) {
    connect(&watch, &AwayWatch::lockChanged, this, &AwayTracker::lockChanged);
    connect(&watch, &AwayWatch::lockerGone, this, &AwayTracker::lockerGone);
    connect(&watch, &AwayWatch::sleepChanged, this, &AwayTracker::sleepChanged);
}

// The time becomes whole seconds since midnight, so 07:42:45 is 27765; an unknown offset from UTC
// counts as 0.
Moment AwayTracker::now() const {
    const LocalNow local = services_.now();
    return {Ymd(local.date), local.time.msecsSinceStartOfDay() / 1000,
            local.offsetFromUtc.value_or(0)};
}

void AwayTracker::programStarted() {
    AwayState state = writer_.store().loadState();
    day_ = std::move(state.day);
    week_ = std::move(state.week);
    const Moment moment = now();
    // Both records take in the start before note() runs, since note() writes them together; the
    // offers follow because they read week_.
    week_.programStarted(moment, switchedOnToday(moment));
    note(day_.programStarted(moment));
    offerUnfiledDays();
}

void AwayTracker::programEnding() {
    dayCheck_.stop();
    const Moment moment = now();
    // Calling an unset texts function would throw, so empty texts stand in for it. The time sheet
    // must still exist here; main destroys it only after this call.
    week_.programEnding(moment, daySheet_.texts ? daySheet_.texts() : DayTexts{});
    day_.programEnding(moment);
    note(std::nullopt);
    // note() does not look at how its write went; the result of flush() is what tells of a file
    // that could not be written.
    const WriteResult written = writer_.flush();
    if (!written.ok) {
        TellSaveFailure(services_, writer_.store().path() + QStringLiteral(": ") + written.reason);
    }
}

void AwayTracker::lockChanged(bool locked, const QString& source) {
    const Moment moment = now();
    // Read before the report reaches day_, since reported() finds the start or the end of an
    // absence by comparing before and after.
    const bool wasAway = day_.away();
    reported(wasAway, moment, day_.lockReported(locked, moment, source.toStdString()), false);
}

void AwayTracker::lockerGone(const QString& source) {
    const Moment moment = now();
    const bool wasAway = day_.away();
    reported(wasAway, moment, day_.lockerGone(source.toStdString(), moment), false);
}

void AwayTracker::sleepChanged(bool asleep) {
    const Moment moment = now();
    const bool wasAway = day_.away();
    reported(wasAway, moment, day_.sleepReported(asleep, moment), !asleep);
}

// Example: the screen is locked and the computer then sleeps. If away() is still true on waking
// because the lock holds, neither of the first two cases applies and week_ gets arrived(); the
// later unlock is what counts as being back.
void AwayTracker::reported(bool wasAway, const Moment& moment,
                           const std::optional<AwayPeriod>& ended, bool wokeUp) {
    const bool back = wasAway && !day_.away();
    if (!wasAway && day_.away()) {
        week_.awayBegan(moment, daySheet_.texts ? daySheet_.texts() : DayTexts{});
    } else if (back) {
        week_.awayEnded(moment);
    } else if (wokeUp) {
        week_.arrived(moment); // onto the locked screen
    }
    // Called also when no period ended, because week_ may have changed and has to be saved.
    note(ended);
    if (back) {
        offerUnfiledDays();
    }
}

std::optional<int> AwayTracker::switchedOnToday(const Moment& moment) const {
    // Switched on today when the uptime reaches back no further than midnight.
    const Uptime uptime = UptimeFromMilliseconds(services_.millisecondsSinceStart());
    // 27765 splits into 7 hours, 42 minutes and 45 seconds.
    const int h = moment.second / 3600;
    const int m = moment.second / 60 % 60;
    const SwitchOn on = SwitchOnTime(TimeText({h, m, moment.second % 60}), uptime);
    if (on.daysAgo != 0) {
        return std::nullopt;
    }
    // Seconds are dropped: 07:42 gives 7 * 3600 + 42 * 60 = 27720.
    return on.hour * 3600 + on.minute * 60;
}

std::optional<Arrival> AwayTracker::arrival() {
    const Moment moment = now();
    return day_.arrival(moment, switchedOnToday(moment));
}

void AwayTracker::clear() {
    day_.clear();
    week_.clear();
    // offeredDays_ keeps its entries, so a day already offered is not offered again in this run.
    closeDayOffers([](const DayOffer&) { return true; });
    note(std::nullopt);
}

DayNote AwayTracker::note(int weekday) {
    return week_.note(now(), weekday);
}

void AwayTracker::calcFiled(QDate loadDay) {
    week_.calcFiled(now(), Ymd(loadDay));
    note(std::nullopt);
}

void AwayTracker::dayFiled(int weekday) {
    const Moment moment = now();
    week_.dayFiled(moment, weekday);
    const std::chrono::sys_days day = WeekdayOf(moment.date, weekday);
    // A day filed in the time sheet needs no answer to its notification any more.
    closeDayOffers([day](const DayOffer& o) { return o.day == day; });
    note(std::nullopt);
}

std::string AwayTracker::stateText() const {
    return AwayStateText(day_, week_);
}

void AwayTracker::offerUnfiledDays() {
    const Moment moment = now();
    const NumberFormat format{Utf8(services_.locale.decimalPoint()),
                              Utf8(services_.locale.groupSeparator())};
    for (const UnfiledDay& unfiled : week_.unfiledDays(moment)) {
        const std::chrono::sys_days day = WeekdayOf(moment.date, unfiled.weekday);
        if (std::find(offeredDays_.begin(), offeredDays_.end(), day) != offeredDays_.end()) {
            continue; // once per start, not at every unlock
        }
        const auto texts = TextsOf(unfiled, format);
        const auto* offer = std::get_if<UnfiledDayTexts>(&texts);
        if (offer == nullptr) {
            continue; // calc could not have filed it either
        }
        // Marked only once the texts proved usable, so a day that could not be filed yet is looked
        // at again on the next return.
        offeredDays_.push_back(day);
        const NoticeId id = showOffer(FromUtf8(offer->summary), FromUtf8(offer->body),
                                      QStringLiteral("file"), QStringLiteral("Eintragen"),
                                      [this](NoticeId taken) { dayOfferTaken(taken); });
        dayOffers_.push_back({day, unfiled.weekday, id});
    }
}

void AwayTracker::dayOfferTaken(NoticeId notice) {
    const auto found = std::find_if(dayOffers_.begin(), dayOffers_.end(),
                                    [notice](const DayOffer& o) { return o.notice == notice; });
    if (found == dayOffers_.end()) {
        return;
    }
    // A copy, because closing erases the element found points to while the predicate still reads
    // the day.
    const DayOffer offer = *found;
    // A resident notification stays after its action is chosen, so it has to be closed here.
    closeDayOffers([&offer](const DayOffer& o) { return o.day == offer.day; });
    const Moment moment = now();
    // An offer for Tuesday the 14th clicked on Monday the 20th: this gives Tuesday the 21st, the
    // days differ, and nothing is filed.
    const std::chrono::sys_days sameWeekday = WeekdayOf(moment.date, offer.weekday);
    const DayNote known = week_.note(moment, offer.weekday);
    // A day of another week, or one filed meanwhile, is not filed again.
    if (sameWeekday == offer.day && known.knowledge == DayKnowledge::Unfiled && daySheet_.fileDay) {
        daySheet_.fileDay(known.day);
    }
}

// which is asked once for closing and again for erasing, so it must answer the same both times,
// and it must not refer into dayOffers_, whose elements move.
void AwayTracker::closeDayOffers(const std::function<bool(const DayOffer&)>& which) {
    for (const DayOffer& o : dayOffers_) {
        if (which(o)) {
            notifications_.close(o.notice);
        }
    }
    dayOffers_.erase(std::remove_if(dayOffers_.begin(), dayOffers_.end(), which), dayOffers_.end());
}

std::vector<AwayPeriod> AwayTracker::untakenBreaks() {
    return day_.untakenBreaks(now());
}

void AwayTracker::takeBreaks(const std::vector<AwayPeriod>& periods) {
    const Moment moment = now();
    std::optional<int> minutes;
    // take() returns the day's running total, not the minutes of one period: with 30 and then 15
    // minutes taken it gives 30, then 45, and the sheet is told 45 once. A period that adds
    // nothing leaves the total as it was.
    for (const AwayPeriod& period : periods) {
        closeOffersOf(period);
        if (const std::optional<int> total = take(period, moment)) {
            minutes = total;
        }
    }
    if (minutes) {
        sheet_.takeBreak(*minutes);
    }
}

void AwayTracker::note(const std::optional<AwayPeriod>& ended) {
    // A note that cannot be written is told at the program's end.
    writer_.write(stateText());
    closeOffersOfOtherDays();
    // The days offered belong to their week.
    const Moment moment = now();
    // Keeps the days from this Monday up to, but not including, the next: with Monday the 13th,
    // the 19th stays and the 20th goes.
    const std::chrono::sys_days monday = WeekdayOf(moment.date, 0);
    closeDayOffers([monday](const DayOffer& o) {
        return o.day < monday || o.day >= monday + std::chrono::days{7};
    });
    if (ended) {
        offer(*ended);
    }
    emit noted();
}

NoticeId AwayTracker::showOffer(const QString& summary, const QString& body, const QString& key,
                                const QString& label, std::function<void(NoticeId)> taken) {
    Notice notice;
    notice.summary = summary;
    notice.body = body;
    // The list alternates keys and labels; the key is what comes back when the button is pressed.
    notice.actions = QStringList{key, label};
    notice.hints.insert(QStringLiteral("urgency"), QVariant::fromValue(Normal));
    notice.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("de.uhrzeit.Uhr"));
    // Kept until answered: an offer that expired could never be taken.
    notice.hints.insert(QStringLiteral("resident"), true);
    notice.expireTimeout = 0;
    notice.onlyWithActions = true;
    // The callback names its own notice, whose id show() returns only after taking it.
    auto id = std::make_shared<NoticeId>(0);
    *id = notifications_.show(NoticeKind::Away, notice,
                              [id, key, taken = std::move(taken)](const QString& action) {
                                  if (action == key) {
                                      taken(*id);
                                  }
                              });
    return *id;
}

void AwayTracker::offer(const AwayPeriod& period) {
    if (!WorthOffering(period)) {
        return;
    }
    const NoticeId id = showOffer(QStringLiteral("Willkommen zurück"),
                                  QStringLiteral("Abwesend von %1 bis %2 (%3 Minuten)")
                                      .arg(HourMinute(period.from), HourMinute(period.to))
                                      .arg(period.minutes()),
                                  QStringLiteral("pause"), QStringLiteral("Als Pause übernehmen"),
                                  [this](NoticeId taken) { offerTaken(taken); });
    offers_.push_back({period, day_.date(), id});
    // Starting the timer while it runs begins its minute anew.
    dayCheck_.start();
}

void AwayTracker::offerTaken(NoticeId notice) {
    const auto found = std::find_if(offers_.begin(), offers_.end(),
                                    [notice](const Offer& o) { return o.notice == notice; });
    if (found == offers_.end()) {
        return;
    }
    // Copied, since both ways on erase from offers_ and would leave found dangling.
    const Offer offer = *found;
    const Moment moment = now();
    // A break counts only on the day it was noted; after midnight a click brings a text and no
    // minutes.
    if (offer.date != moment.date) {
        closeOffersOfOtherDays();
        sheet_.tell(QStringLiteral("Die Pause von gestern wurde nicht übernommen."));
        return;
    }
    closeOffersOf(offer.period);
    if (const std::optional<int> minutes = take(offer.period, moment)) {
        sheet_.takeBreak(*minutes);
    }
}

// Saves through the writer alone, so noted() is not emitted for a period taken. An empty result
// means that this period added nothing, and the callers do not pass it on to the sheet.
std::optional<int> AwayTracker::take(const AwayPeriod& period, const Moment& now) {
    if (day_.taken(period, now)) {
        return std::nullopt; // counted once
    }
    const std::optional<int> minutes = day_.take(period, now);
    if (minutes) {
        writer_.write(stateText());
    }
    return minutes; // nothing when the day no longer has it (cleared meanwhile)
}

// Matches by samePeriod() rather than by notice, so a period taken through takeBreaks() also loses
// its notification. period must not refer into offers_, whose elements move while it is read.
void AwayTracker::closeOffersOf(const AwayPeriod& period) {
    const auto of = [&period](const Offer& o) { return o.period.samePeriod(period); };
    for (const Offer& o : offers_) {
        if (of(o)) {
            notifications_.close(o.notice);
        }
    }
    offers_.erase(std::remove_if(offers_.begin(), offers_.end(), of), offers_.end());
}

void AwayTracker::closeOffersOfOtherDays() {
    const auto date = now().date;
    const auto old = [date](const Offer& o) { return o.date != date; };
    for (const Offer& o : offers_) {
        if (old(o)) {
            notifications_.close(o.notice);
        }
    }
    offers_.erase(std::remove_if(offers_.begin(), offers_.end(), old), offers_.end());
    // closeOffersOf() can empty the list without stopping the timer; the next tick then does it
    // here.
    if (offers_.empty()) {
        dayCheck_.stop();
    }
}

} // namespace uhr
