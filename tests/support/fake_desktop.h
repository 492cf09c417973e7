#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

namespace uhr::test {

// A screen locker as the desktops have them: a service of its own that sends ActiveChanged.
class FakeLocker : public QObject {
    Q_OBJECT
public:
    // Registers service (org.gnome.ScreenSaver, say) on its own connection to address.
    bool registerOn(const QString& address, const QString& service, const QString& path);
    bool setActive(bool active);
    // The locker gives up its name and stays on the bus.
    bool releaseName();
    // The locker's connection leaves the bus, as when it crashed.
    void leave();

private:
    QString connection_;
    QString service_;
    QString path_;
};

// logind as it answers a program: the session of any process is session "c7"; it sends
// PrepareForSleep and the session's PropertiesChanged.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    bool registerOn(const QString& address);
    bool setLocked(bool locked);
    bool setAsleep(bool asleep);
    static QString sessionPath() { return QStringLiteral("/org/freedesktop/login1/session/c7"); }
    uint askedForPid = 0;

public slots:
    QDBusObjectPath GetSessionByPID(uint pid);

private:
    QString connection_;
};

} // namespace uhr::test
