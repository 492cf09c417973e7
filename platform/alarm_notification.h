#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace uhr {

// Tells a ringing alarm through the desktop's notification service
// (org.freedesktop.Notifications), so that it reaches the user when the clock is covered or on
// another workspace: critical, with the desktop's alarm sound and the program's icon. A click on
// the notification runs onClick. Without a service nothing happens, and nothing is told.
// The bus is reached at the first alarm, not at start: finding none can take a while (libdbus
// tries to launch one), and most starts never ring.
class AlarmNotification : public QObject {
    Q_OBJECT
public:
    AlarmNotification(std::function<QDBusConnection()> bus, std::function<void()> onClick,
                      QObject* parent = nullptr);

    // alarm: the alarm time; leavingTime: the time sheet's leaving time when it set the alarm.
    void notify(const QString& alarm, const QString& leavingTime);

private slots:
    void actionInvoked(uint id, const QString& action);

private:
    std::function<QDBusConnection()> connectBus_;
    std::optional<QDBusConnection> bus_;
    std::function<void()> onClick_;
    uint shown_ = 0; // the id of our notification on screen
};

} // namespace uhr
