/*
 * Builds one notice per ring, text first and then the hints, and hands it to the notification
 * object together with a callback that runs the click handler.
 */
#include "app/alarm_notification.h"

#include "platform/desktop_notifications.h"

namespace uhr {

namespace {

// The notification specification wants the urgency as a byte; an int here would go over D-Bus with
// another type.
constexpr unsigned char Critical = 2;

} // namespace

AlarmNotification::AlarmNotification(DesktopNotifications& notifications,
                                     std::function<void()> onClick)
    : notifications_(notifications), onClick_(std::move(onClick)) {}

void AlarmNotification::notify(const QString& alarm, const QString& leavingTime) {
    Notice notice;
    notice.summary = QStringLiteral("Wecker");
    notice.body = alarm;
    if (!leavingTime.isEmpty()) {
        notice.body += QStringLiteral("\nZeit zu gehen: ") + leavingTime;
    }
    notice.actions = QStringList{QStringLiteral("default"), QStringLiteral("Arbeitszeit öffnen")};
    notice.hints.insert(QStringLiteral("urgency"), QVariant::fromValue(Critical));
    notice.hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    notice.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("de.uhrzeit.Uhr"));
    // The handler is copied into the callback, so a late click needs nothing of this object.
    notifications_.show(NoticeKind::Alarm, notice, [onClick = onClick_](const QString& action) {
        if (action == QLatin1String("default") && onClick) {
            onClick();
        }
    });
}

} // namespace uhr
