/*
 * Shows a ringing alarm as a desktop notification over D-Bus and runs the click handler when the
 * user activates it. Each notify sends its Notify call without waiting for the answer. The id that
 * comes back is kept in shown_, which ties the rest together: the next call hands it over as the
 * notification to replace, and actionInvoked compares it with the id of an incoming click.
 */
#include "platform/alarm_notification.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace uhr {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// The notification specification types urgency as a byte; an int here would go out with a
// different D-Bus type.
constexpr unsigned char Critical = 2;

} // namespace

AlarmNotification::AlarmNotification(std::function<QDBusConnection()> bus,
                                     std::function<void()> onClick, QObject* parent)
    : QObject(parent), connectBus_(std::move(bus)), onClick_(std::move(onClick)) {}

void AlarmNotification::notify(const QString& alarm, const QString& leavingTime) {
    // bus_ is filled once, whether or not the connection succeeded, so connectBus_ runs at the
    // first alarm only.
    if (!bus_) {
        bus_ = connectBus_();
        if (bus_->isConnected()) {
            bus_->connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                          SLOT(actionInvoked(uint, QString)));
        }
    }
    if (!bus_->isConnected()) {
        return; // no session bus: the alarm rings as it always did
    }
    QString body = alarm;
    if (!leavingTime.isEmpty()) {
        body += QStringLiteral("\nZeit zu gehen: ") + leavingTime;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(Critical));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("de.uhrzeit.Uhr"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // The order is fixed by Notify: a replaced id of 0 asks for a new notification, actions are
    // pairs of key and label, and -1 leaves the expiry to the service.
    call << QStringLiteral("Uhr") << shown_ << QStringLiteral("de.uhrzeit.Uhr")
         << QStringLiteral("Wecker") << body
         << QStringList{QStringLiteral("default"), QStringLiteral("Arbeitszeit öffnen")} << hints
         << -1;
    // Asynchronous: a service that does not answer holds nothing up; one that is not there
    // answers with an error, which is dropped.
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                if (!reply.isError()) {
                    shown_ = reply.value();
                }
                finished->deleteLater();
            });
}

void AlarmNotification::actionInvoked(uint id, const QString& action) {
    // The signal reports clicks on other programs' notifications too, hence the id check; shown_
    // is 0 until a first reply arrives.
    if (id == shown_ && id != 0 && action == QLatin1String("default") && onClick_) {
        onClick_();
    }
}

} // namespace uhr
