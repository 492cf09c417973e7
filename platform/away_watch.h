#pragma once

#include "platform/bus_thread.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace uhr {

// What the desktop tells of the user leaving the computer and coming back: the screen lockers
// on the session bus (ActiveChanged of KDE's and light-locker's org.freedesktop.ScreenSaver,
// GNOME's, Cinnamon's, MATE's and Xfce's), and on the system bus logind's lock hint of the own
// session and its sleep. A source that is missing is skipped. A locker that is heard is watched
// until it leaves the bus. Everything that reaches a bus runs
// on a thread of its own; the signals come on this object's thread.
class AwayWatch : public QObject {
    Q_OBJECT
public:
    // The connections are made on the bus thread, at start(); pid finds the own session.
    AwayWatch(std::function<QDBusConnection()> sessionBus,
              std::function<QDBusConnection()> systemBus, qint64 pid, QObject* parent = nullptr);
    ~AwayWatch() override;

    void start();

    // logind's name as a source of the lock; a locker's is its unique name on the session bus.
    static QString logindSource() { return QStringLiteral("logind"); }

signals:
    // source: who reported it.
    void lockChanged(bool locked, const QString& source);
    // A locker that reported the lock left the session bus (it crashed, was killed or replaced).
    void lockerGone(const QString& source);
    void sleepChanged(bool asleep);
    // Every source there is is being listened to.
    void watching();

private:
    class Worker;
    BusThread thread_;
    Worker* worker_;
};

} // namespace uhr
