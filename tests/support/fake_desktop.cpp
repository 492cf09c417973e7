/*
 * Plays a screen locker and the login service on a test's bus. Each registerOn opens a connection
 * and keeps only its name, by which the other methods look it up again, so registerOn has to run
 * first. True from a signal method means the message was queued, not that a listener got it.
 */
#include "tests/support/fake_desktop.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace uhr::test {

bool FakeLocker::registerOn(const QString& address, const QString& service, const QString& path) {
    // The service is part of the name so that several lockers fit in one process: connectToBus
    // returns the existing connection when a name is already in use.
    connection_ = QStringLiteral("locker-") + service;
    service_ = service;
    path_ = path;
    QDBusConnection bus = QDBusConnection::connectToBus(address, connection_);
    return bus.isConnected() && bus.registerService(service);
}

bool FakeLocker::setActive(bool active) {
    // The service name doubles as the signal's interface.
    QDBusMessage signal =
        QDBusMessage::createSignal(path_, service_, QStringLiteral("ActiveChanged"));
    signal << active;
    return QDBusConnection(connection_).send(signal);
}

bool FakeLocker::releaseName() {
    return QDBusConnection(connection_).unregisterService(service_);
}

void FakeLocker::leave() {
    QDBusConnection::disconnectFromBus(connection_);
}

bool FakeLogind::registerOn(const QString& address) {
    connection_ = QStringLiteral("logind");
    QDBusConnection bus = QDBusConnection::connectToBus(address, connection_);
    return bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.login1")) &&
           bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                              QDBusConnection::ExportAllSlots);
}

bool FakeLogind::setLocked(bool locked) {
    QDBusMessage signal =
        QDBusMessage::createSignal(sessionPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The signal's signature is sa{sv}as, so the empty list of invalidated names has to be sent
    // too.
    signal << QStringLiteral("org.freedesktop.login1.Session")
           << QVariantMap{{QStringLiteral("LockedHint"), locked}} << QStringList();
    return QDBusConnection(connection_).send(signal);
}

bool FakeLogind::setAsleep(bool asleep) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << asleep;
    return QDBusConnection(connection_).send(signal);
}

QDBusObjectPath FakeLogind::GetSessionByPID(uint pid) {
    askedForPid = pid;
    return QDBusObjectPath(sessionPath());
}

} // namespace uhr::test
