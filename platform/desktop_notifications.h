#pragma once

#include "platform/bus_thread.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>

namespace uhr {

// What the program tells through the desktop's notifications. An alarm replaces the last alarm
// on the screen; each offer of a time away keeps a notification of its own.
enum class NoticeKind { Alarm, Away };

// A notice shown, for its close.
using NoticeId = std::uint64_t;

struct Notice {
    QString summary;
    QString body;
    QStringList actions; // pairs of action key and label
    QVariantMap hints;
    // Milliseconds on the screen: -1 the server's default, 0 until it is answered.
    int expireTimeout = -1;
    // Offered only where the server shows actions: without them the notice would be useless.
    bool onlyWithActions = false;
};

// The desktop's notification service (org.freedesktop.Notifications). Everything that reaches
// the bus runs on a thread of its own, from the first connect on, so a bus that accepts and never
// answers, or one that is stopped, never holds the window. Without a service nothing happens.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    // connectBus is called once, on the bus thread, at the first notice: finding no bus can take
    // a while (libdbus tries to launch one), and most starts never tell anything.
    explicit DesktopNotifications(std::function<QDBusConnection()> connectBus,
                                  QObject* parent = nullptr);
    ~DesktopNotifications() override;

    // onAction runs on this object's thread with the key of the action the user chose on this
    // notice (an alarm's as long as it is the last alarm), until the notice is closed.
    NoticeId show(NoticeKind kind, const Notice& notice,
                  std::function<void(const QString& action)> onAction);
    // Takes the notice off the screen (CloseNotification), also one whose id the server has not
    // given yet.
    void close(NoticeId notice);

private:
    class Worker;
    BusThread thread_;
    Worker* worker_;
    std::map<NoticeId, std::function<void(const QString&)>> onAction_;
    NoticeId last_ = 0;
    NoticeId lastAlarm_ = 0;
};

} // namespace uhr
