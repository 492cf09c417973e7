#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace uhr {

class DesktopNotifications;

// Tells a ringing alarm through the desktop's notifications, so that it reaches the user when
// the clock is covered or on another workspace: critical, with the desktop's alarm sound and the
// program's icon; a new ring replaces the last one's notification. A click on the notification
// runs onClick. Without a notification service nothing happens, and nothing is told.
class AlarmNotification {
public:
    AlarmNotification(DesktopNotifications& notifications, std::function<void()> onClick);

    // alarm: the alarm time; leavingTime: the time sheet's leaving time when it set the alarm.
    void notify(const QString& alarm, const QString& leavingTime);

private:
    DesktopNotifications& notifications_;
    std::function<void()> onClick_;
};

} // namespace uhr
