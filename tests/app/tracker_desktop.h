#pragma once

#include "platform/away_watch.h"
#include "platform/desktop_notifications.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/private_bus.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace uhr::test {

// The desktop a tracker under test lives on: a fake screen locker and a fake logind on private
// buses of the test's own, the fake notification service, and the watch listening to them.
class TrackerDesktopTest : public ::testing::Test {
protected:
    // The test's own connections are named after prefix, so no two fixtures share one.
    void startDesktop(const QString& prefix) {
        prefix_ = prefix;
        ASSERT_FALSE(session.address().isEmpty());
        ASSERT_FALSE(system.address().isEmpty());
        ASSERT_TRUE(fake.registerOn(session.address(), QStringLiteral("service")));
        ASSERT_TRUE(locker.registerOn(session.address(), QStringLiteral("org.gnome.ScreenSaver"),
                                      QStringLiteral("/org/gnome/ScreenSaver")));
        ASSERT_TRUE(logind.registerOn(system.address()));
        notifications = std::make_unique<DesktopNotifications>(
            BusAt(session.address(), prefix + QStringLiteral("-notify")));
        watch = std::make_unique<AwayWatch>(
            BusAt(session.address(), prefix + QStringLiteral("-session")),
            BusAt(system.address(), prefix + QStringLiteral("-system")), 4242);
        bool watching = false;
        QObject::connect(watch.get(), &AwayWatch::watching, [&watching] { watching = true; });
        watch->start();
        ASSERT_TRUE(QTest::qWaitFor([&watching] { return watching; }, 10000));
    }
    // After the tracker has gone.
    void stopDesktop() {
        watch.reset();
        notifications.reset();
        for (const QString& name :
             {prefix_ + QStringLiteral("-notify"), prefix_ + QStringLiteral("-session"),
              prefix_ + QStringLiteral("-system"), QStringLiteral("service"),
              QStringLiteral("logind"), QStringLiteral("locker-org.gnome.ScreenSaver")}) {
            QDBusConnection::disconnectFromBus(name);
        }
    }

    PrivateBus session;
    PrivateBus system;
    FakeNotifications fake;
    FakeLocker locker;
    FakeLogind logind;
    std::unique_ptr<DesktopNotifications> notifications;
    std::unique_ptr<AwayWatch> watch;

private:
    QString prefix_;
};

} // namespace uhr::test
