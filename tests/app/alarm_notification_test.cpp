// The desktop notifications, the alarm's among them, against a fake notification service on a
// private bus of the test's own; and against buses that never answer.
#include "app/alarm_notification.h"

#include "platform/desktop_notifications.h"
#include "tests/support/private_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace uhr {
namespace {

using test::BusAt;
using test::FakeNotifications;
using test::PrivateBus;
using test::SilentBus;

// Connects on the calling thread, which is the bus thread of DesktopNotifications.
// The longest the window's event loop went without running a 20 ms timer, over ms
// milliseconds, while during() ran from inside the loop (as the clock's tick rings the alarm).
qint64 LongestStall(int ms, const std::function<void()>& during) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start();
    QTimer::singleShot(10, during);
    QTest::qWait(ms);
    return std::max(longest, clock.elapsed() - last);
}

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(fake.registerOn(bus.address(), QStringLiteral("service")));
        notifications =
            std::make_unique<DesktopNotifications>(BusAt(bus.address(), QStringLiteral("client")));
    }
    void TearDown() override {
        bus.resume();
        notifications.reset(); // ends the bus thread
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }
    bool waitForCalls(std::size_t count) {
        return QTest::qWaitFor([this, count] { return fake.calls.size() >= count; }, 10000);
    }

    PrivateBus bus;
    FakeNotifications fake;
    std::unique_ptr<DesktopNotifications> notifications;
};

// The icon goes as a file too (dunst finds a named icon only under the first folder that holds
// the theme's index); a notice that names a picture of its own keeps it, and without a file
// there is no such hint.
TEST_F(NotificationTest, TheIconsFileGoesAsImagePath) {
    const QString icon =
        QStringLiteral("/opt/uhr/share/icons/hicolor/48x48/apps/de.uhrzeit.Uhr.png");
    notifications->setIconFile(icon);
    Notice plain;
    plain.summary = QStringLiteral("plain");
    notifications->show(NoticeKind::Alarm, plain, {});
    ASSERT_TRUE(waitForCalls(1));
    Notice own = plain;
    own.hints.insert(QStringLiteral("image-path"), QStringLiteral("/own.png"));
    notifications->show(NoticeKind::Away, own, {});
    ASSERT_TRUE(waitForCalls(2));
    notifications->setIconFile(QString());
    notifications->show(NoticeKind::Alarm, plain, {});
    ASSERT_TRUE(waitForCalls(3));

    EXPECT_EQ(fake.calls[0].appIcon, "de.uhrzeit.Uhr");
    EXPECT_EQ(fake.calls[0].hints.value("image-path").toString(), icon);
    EXPECT_EQ(fake.calls[1].hints.value("image-path").toString(), "/own.png");
    EXPECT_FALSE(fake.calls[2].hints.contains("image-path"));
    EXPECT_EQ(fake.calls[2].appIcon, "de.uhrzeit.Uhr");
}

TEST_F(NotificationTest, TheAlarmsCallAndItsArguments) {
    AlarmNotification alarm(*notifications, [] {});
    alarm.notify(QStringLiteral("07:00:00"), QString());
    ASSERT_TRUE(waitForCalls(1));
    alarm.notify(QStringLiteral("16:30:00"), QStringLiteral("16:30"));
    ASSERT_TRUE(waitForCalls(2));

    const FakeNotifications::Call& first = fake.calls[0];
    EXPECT_EQ(first.appName, "Uhr");
    EXPECT_EQ(first.appIcon, "de.uhrzeit.Uhr");
    EXPECT_EQ(first.summary, "Wecker");
    EXPECT_EQ(first.body, "07:00:00");
    EXPECT_EQ(first.actions, (QStringList{"default", "Arbeitszeit öffnen"}));
    EXPECT_EQ(first.hints.value("urgency").toInt(), 2);
    EXPECT_EQ(first.hints.value("sound-name").toString(), "alarm-clock-elapsed");
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), "de.uhrzeit.Uhr");
    EXPECT_EQ(first.expireTimeout, -1);
    EXPECT_EQ(fake.calls[1].body, "16:30:00\nZeit zu gehen: 16:30");
    // The alarm asks nothing of the server's capabilities: its click is a nicety.
    EXPECT_EQ(fake.capabilityCalls, 0);
}

// Each ring replaces the last one's notification, also when it comes before the server has
// given the last one its id; a desktop full of old alarms is what the user would meet.
TEST_F(NotificationTest, EachRingReplacesTheLast) {
    AlarmNotification alarm(*notifications, [] {});
    alarm.notify(QStringLiteral("07:00:00"), QString());
    ASSERT_TRUE(waitForCalls(1));
    alarm.notify(QStringLiteral("07:00:00"), QString());
    ASSERT_TRUE(waitForCalls(2));
    alarm.notify(QStringLiteral("07:05:00"), QString());
    alarm.notify(QStringLiteral("07:10:00"), QString()); // before the answer to the one before
    ASSERT_TRUE(QTest::qWaitFor([this] { return fake.calls.back().body == "07:10:00"; }, 10000));

    ASSERT_GE(fake.calls.size(), 3U);
    EXPECT_EQ(fake.calls[0].replacesId, 0U);
    for (std::size_t i = 1; i < fake.calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fake.calls[i].replacesId, fake.calls[0].id);
    }
}

// A click on the notification ("default") runs the alarm's action; another id, another action
// or the same signal from someone else on the bus does not.
TEST_F(NotificationTest, OnlyTheServersClickOnTheLastNotificationCounts) {
    int clicks = 0;
    AlarmNotification alarm(*notifications, [&clicks] { ++clicks; });
    alarm.notify(QStringLiteral("07:00:00"), QString());
    ASSERT_TRUE(waitForCalls(1));
    const uint id = fake.calls[0].id;

    ASSERT_TRUE(
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("impostor")).isConnected());
    const struct {
        const char* name;
        FakeNotifications* from;
        uint id;
        QString action;
    } ignored[] = {
        {"another id", &fake, id + 7, QStringLiteral("default")},
        {"another action", &fake, id, QStringLiteral("other")},
    };
    for (const auto& row : ignored) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.from->invoke(row.id, row.action));
    }
    QDBusMessage forged = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    forged << id << QStringLiteral("default");
    ASSERT_TRUE(QDBusConnection(QStringLiteral("impostor")).send(forged));
    // The server's own click comes last on the bus, so the ones before it have been heard.
    ASSERT_TRUE(fake.invoke(id, QStringLiteral("default")));
    EXPECT_TRUE(QTest::qWaitFor([&clicks] { return clicks > 0; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(clicks, 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

// A notice that is only worth it with its action is not sent to a server that shows none.
TEST_F(NotificationTest, ANoticeWithActionsOnlyWhereTheServerShowsThem) {
    const struct {
        const char* name;
        QStringList capabilities;
        bool sent;
    } rows[] = {
        {"with actions", {"actions", "body"}, true},
        {"without actions", {"body", "sound"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fake.calls.clear();
        fake.capabilities = row.capabilities;
        const QString name = QStringLiteral("client-") + QString::fromLatin1(row.name);
        DesktopNotifications own(BusAt(bus.address(), name));
        Notice notice;
        notice.summary = QStringLiteral("Willkommen zurück");
        notice.actions =
            QStringList{QStringLiteral("pause"), QStringLiteral("Als Pause übernehmen")};
        notice.onlyWithActions = true;
        own.show(NoticeKind::Away, notice, [](const QString&) {});
        ASSERT_TRUE(QTest::qWaitFor([this] { return fake.capabilityCalls > 0; }, 10000));
        // Sent after the question was answered: a notice that skipped it would be here first.
        AlarmNotification(own, [] {}).notify(QStringLiteral("07:00:00"), QString());
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return std::any_of(fake.calls.begin(), fake.calls.end(),
                                   [](const auto& call) { return call.summary == "Wecker"; });
            },
            10000));
        if (row.sent) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return fake.calls.size() == 2; }, 10000));
        }
        const auto away = std::count_if(fake.calls.begin(), fake.calls.end(), [](const auto& call) {
            return call.summary == "Willkommen zurück";
        });
        EXPECT_EQ(away, row.sent ? 1 : 0);
        fake.capabilityCalls = 0;
        QDBusConnection::disconnectFromBus(name);
    }
}

// The window's event loop runs on while a bus that was stopped (SIGSTOP) at the alarm holds
// the notification: before the first ring (the connect waits) or after it (the call waits).
TEST_F(NotificationTest, AStoppedBusNeverHoldsTheWindow) {
    for (const bool ringBefore : {false, true}) {
        SCOPED_TRACE(ringBefore ? "stopped after a first ring" : "stopped before the first ring");
        fake.calls.clear();
        const QString name =
            ringBefore ? QStringLiteral("client-after") : QStringLiteral("client-before");
        {
            DesktopNotifications own(BusAt(bus.address(), name));
            AlarmNotification alarm(own, [] {});
            if (ringBefore) {
                alarm.notify(QStringLiteral("07:00:00"), QString());
                ASSERT_TRUE(waitForCalls(1));
            }
            bus.stop();
            EXPECT_LT(LongestStall(
                          1500, [&alarm] { alarm.notify(QStringLiteral("07:05:00"), QString()); }),
                      1000);
            bus.resume();
            // What waited reaches the server once the bus answers again.
            EXPECT_TRUE(QTest::qWaitFor(
                [this] { return !fake.calls.empty() && fake.calls.back().body == "07:05:00"; },
                30000));
        }
        QDBusConnection::disconnectFromBus(name);
    }
}

// A bus that accepts the connection and never answers holds neither the ring nor the window.
TEST(NotificationWithSilentBus, NeverHoldsTheWindow) {
    SilentBus silent;
    ASSERT_FALSE(silent.address().isEmpty());
    silent.closeAfter(5000);
    {
        DesktopNotifications notifications(BusAt(silent.address(), QStringLiteral("silent")));
        AlarmNotification alarm(notifications, [] {});
        EXPECT_LT(
            LongestStall(1500, [&alarm] { alarm.notify(QStringLiteral("07:00:00"), QString()); }),
            1000);
        silent.close(); // the waiting connect fails now, not after libdbus's 25 seconds
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("silent"));
}

// At the end the bus thread is waited for a little, not for as long as a silent bus holds it:
// else the program would never end after its windows stored their values.
TEST(NotificationWithSilentBus, TheEndDoesNotWaitForIt) {
    SilentBus silent;
    ASSERT_FALSE(silent.address().isEmpty());
    std::atomic<bool> connecting{false};
    {
        DesktopNotifications notifications([&connecting, address = silent.address()] {
            connecting = true;
            return QDBusConnection::connectToBus(address, QStringLiteral("silent-end"));
        });
        AlarmNotification(notifications, [] {}).notify(QStringLiteral("07:00:00"), QString());
        ASSERT_TRUE(QTest::qWaitFor([&connecting] { return connecting.load(); }, 10000));
    }
    EXPECT_TRUE(BusThread::anyLeftRunning());
    silent.close(); // lets the thread that was left end before the test program does
    QDBusConnection::disconnectFromBus(QStringLiteral("silent-end"));
}

// No bus at all: nothing is sent, nothing fails.
TEST(NotificationWithoutBus, DoesNothing) {
    int clicks = 0;
    {
        DesktopNotifications notifications(
            BusAt(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
        AlarmNotification alarm(notifications, [&clicks] { ++clicks; });
        alarm.notify(QStringLiteral("07:00:00"), QString());
        QTest::qWait(20);
    }
    EXPECT_EQ(clicks, 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

} // namespace
} // namespace uhr
