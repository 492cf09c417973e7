#include "app/away_tracker.h"

#include "core/time_text.h"
#include "core/uptime.h"
#include "platform/away_watch.h"
#include "platform/desktop_notifications.h"
#include "widgets/qt_date.h"

#include <QTime>

namespace uhr {

namespace {

constexpr unsigned char Normal = 1;

QString HourMinute(int second) {
    return QTime(0, 0).addSecs(second).toString(QStringLiteral("hh:mm"));
}

} // namespace

AwayTracker::AwayTracker(Services& services, DesktopNotifications& notifications,
                         std::function<void(int)> takeBreak, QObject* parent)
    : QObject(parent), services_(services), notifications_(notifications),
      takeBreak_(std::move(takeBreak)), store_(services.stateFolder) {}

void AwayTracker::listenTo(AwayWatch& watch) {
    connect(&watch, &AwayWatch::lockChanged, this, &AwayTracker::lockChanged);
    connect(&watch, &AwayWatch::sleepChanged, this, &AwayTracker::sleepChanged);
}

Moment AwayTracker::now() const {
    const LocalNow local = services_.now();
    return {Ymd(local.date), local.time.msecsSinceStartOfDay() / 1000};
}

void AwayTracker::programStarted() {
    day_ = store_.load();
    note(day_.programStarted(now()));
}

void AwayTracker::programEnding() {
    day_.programEnding(now());
    note(std::nullopt);
}

void AwayTracker::lockChanged(bool locked) {
    note(day_.lockReported(locked, now()));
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

void AwayTracker::note(const std::optional<AwayPeriod>& ended) {
    // A note that cannot be written is lost with the next start, nothing more: no one is told.
    static_cast<void>(store_.save(day_));
    if (ended) {
        offer(*ended);
    }
    emit noted();
}

void AwayTracker::offer(const AwayPeriod& period) {
    if (period.minutes() < BreakOfferMinutes) {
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
    notice.onlyWithActions = true;
    notifications_.show(NoticeKind::Away, notice, [this, period](const QString& action) {
        if (action == QLatin1String("pause")) {
            take(period);
        }
    });
}

void AwayTracker::take(const AwayPeriod& period) {
    const std::optional<int> minutes = day_.take(period, now());
    if (!minutes) {
        return; // an offer of another day
    }
    static_cast<void>(store_.save(day_));
    if (takeBreak_) {
        takeBreak_(*minutes);
    }
}

} // namespace uhr
