#include "app/away_tracker.h"

#include "core/time_text.h"
#include "core/uptime.h"
#include "platform/away_watch.h"
#include "widgets/qt_date.h"
#include "widgets/save_failures.h"

#include <QTime>

#include <algorithm>
#include <memory>

namespace uhr {

namespace {

constexpr unsigned char Normal = 1;
constexpr int DayCheckMs = 60 * 1000;

QString HourMinute(int second) {
    return QTime(0, 0).addSecs(second).toString(QStringLiteral("hh:mm"));
}

} // namespace

AwayTracker::AwayTracker(Services& services, DesktopNotifications& notifications, TimeSheet sheet,
                         QObject* parent)
    : QObject(parent), services_(services), notifications_(notifications), sheet_(std::move(sheet)),
      writer_(AwayStore(services.stateFolder)) {
    dayCheck_.setInterval(DayCheckMs);
    connect(&dayCheck_, &QTimer::timeout, this, &AwayTracker::closeOffersOfOtherDays);
}

void AwayTracker::listenTo(AwayWatch& watch) {
    connect(&watch, &AwayWatch::lockChanged, this, &AwayTracker::lockChanged);
    connect(&watch, &AwayWatch::lockerGone, this, &AwayTracker::lockerGone);
    connect(&watch, &AwayWatch::sleepChanged, this, &AwayTracker::sleepChanged);
}

Moment AwayTracker::now() const {
    const LocalNow local = services_.now();
    return {Ymd(local.date), local.time.msecsSinceStartOfDay() / 1000,
            local.offsetFromUtc.value_or(0)};
}

void AwayTracker::programStarted() {
    day_ = writer_.store().load();
    note(day_.programStarted(now()));
}

void AwayTracker::programEnding() {
    dayCheck_.stop();
    day_.programEnding(now());
    note(std::nullopt);
    const WriteResult written = writer_.flush();
    if (!written.ok) {
        TellSaveFailure(services_, writer_.store().path() + QStringLiteral(": ") + written.reason);
    }
}

void AwayTracker::lockChanged(bool locked, const QString& source) {
    note(day_.lockReported(locked, now(), source.toStdString()));
}

void AwayTracker::lockerGone(const QString& source) {
    note(day_.lockerGone(source.toStdString(), now()));
}

void AwayTracker::sleepChanged(bool asleep) {
    note(day_.sleepReported(asleep, now()));
}

std::optional<Arrival> AwayTracker::arrival() {
    const Moment moment = now();
    // Switched on today when the uptime reaches back no further than midnight.
    const Uptime uptime = UptimeFromMilliseconds(services_.millisecondsSinceStart());
    const int h = moment.second / 3600;
    const int m = moment.second / 60 % 60;
    const SwitchOn on = SwitchOnTime(TimeText({h, m, moment.second % 60}), uptime);
    std::optional<int> switchedOn;
    if (on.daysAgo == 0) {
        switchedOn = on.hour * 3600 + on.minute * 60;
    }
    return day_.arrival(moment, switchedOn);
}

void AwayTracker::clear() {
    day_.clear();
    note(std::nullopt);
}

std::vector<AwayPeriod> AwayTracker::untakenBreaks() {
    return day_.untakenBreaks(now());
}

void AwayTracker::takeBreaks(const std::vector<AwayPeriod>& periods) {
    const Moment moment = now();
    std::optional<int> minutes;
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
    writer_.write(day_.toText());
    closeOffersOfOtherDays();
    if (ended) {
        offer(*ended);
    }
    emit noted();
}

void AwayTracker::offer(const AwayPeriod& period) {
    if (!WorthOffering(period)) {
        return;
    }
    Notice notice;
    notice.summary = QStringLiteral("Willkommen zurück");
    notice.body = QStringLiteral("Abwesend von %1 bis %2 (%3 Minuten)")
                      .arg(HourMinute(period.from), HourMinute(period.to))
                      .arg(period.minutes());
    notice.actions = QStringList{QStringLiteral("pause"), QStringLiteral("Als Pause übernehmen")};
    notice.hints.insert(QStringLiteral("urgency"), QVariant::fromValue(Normal));
    notice.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("de.uhrzeit.Uhr"));
    // Kept until answered: an offer that expired could never be taken.
    notice.hints.insert(QStringLiteral("resident"), true);
    notice.expireTimeout = 0;
    notice.onlyWithActions = true;
    auto id = std::make_shared<NoticeId>(0);
    *id = notifications_.show(NoticeKind::Away, notice, [this, id](const QString& action) {
        if (action == QLatin1String("pause")) {
            offerTaken(*id);
        }
    });
    offers_.push_back({period, day_.date(), *id});
    dayCheck_.start();
}

void AwayTracker::offerTaken(NoticeId notice) {
    const auto found = std::find_if(offers_.begin(), offers_.end(),
                                    [notice](const Offer& o) { return o.notice == notice; });
    if (found == offers_.end()) {
        return;
    }
    const Offer offer = *found;
    const Moment moment = now();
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

std::optional<int> AwayTracker::take(const AwayPeriod& period, const Moment& now) {
    if (day_.taken(period, now)) {
        return std::nullopt; // counted once
    }
    const std::optional<int> minutes = day_.take(period, now);
    if (minutes) {
        writer_.write(day_.toText());
    }
    return minutes; // nothing when the day no longer has it (cleared meanwhile)
}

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
    if (offers_.empty()) {
        dayCheck_.stop();
    }
}

} // namespace uhr
