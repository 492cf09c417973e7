// The alarm's desktop notification against a small fake notification service on a private
// session bus of the test's own.
#include "platform/alarm_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace uhr {
namespace {

// The notification service as a desktop has it: records each Notify call and answers an id.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One received call, its fields in the order of the method's arguments, so that Notify can
    // fill it as an aggregate.
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };
    std::vector<Call> calls;

public slots:
    // The parameter types decide the D-Bus signature the slot is exported with, so changing one
    // makes the program's call miss it. The return value goes back to the caller as the reply.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        calls.push_back(
            {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        // Each call gets the same id; the click test below relies on 42 being the program's own
        // and 7 being a stranger's.
        return 42;
    }
};

// A session bus of its own, ended with the test.
class PrivateBus {
public:
    // Blocks until the daemon has printed its address on standard output, or leaves the address
    // empty when it does not start or stay silent within ten seconds each; SetUp checks for that.
    // Without forking, the daemon stays the child process that the destructor ends.
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted(10000) && daemon_.waitForReadyRead(10000)) {
            address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    [[nodiscard]] const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

class AlarmNotificationTest : public ::testing::Test {
protected:
    // The service takes its name and exports its object before the client connects, so no call can
    // find the name without an owner.
    void SetUp() override {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("service"));
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::ExportAllSlots));
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
    }
    // Qt keeps connections by name for the whole process. Without this the next test would get the
    // old connection, to a bus that has ended, instead of one to its own bus.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }

    // Declared first and so destroyed last: the daemon outlives the fake and both connection
    // handles.
    PrivateBus bus;
    FakeNotifications fake;
    // A handle without a connection behind it, until SetUp assigns the real one.
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
};

TEST_F(AlarmNotificationTest, TheCallAndItsArguments) {
    int clicks = 0;
    AlarmNotification notification([this] { return client; }, [&clicks] { ++clicks; });
    notification.notify(QStringLiteral("07:00:00"), QString());
    notification.notify(QStringLiteral("16:30:00"), QStringLiteral("16:30"));
    // The fake lives in this thread, so its slot runs only while the event loop turns.
    ASSERT_TRUE(QTest::qWaitFor([this] { return fake.calls.size() == 2; }, 10000));

    const FakeNotifications::Call& first = fake.calls[0];
    EXPECT_EQ(first.appName, "Uhr");
    EXPECT_EQ(first.appIcon, "de.uhrzeit.Uhr");
    EXPECT_EQ(first.summary, "Wecker");
    EXPECT_EQ(first.body, "07:00:00");
    // Actions come as pairs of key and label; "default" is the key for a click on the notification
    // itself.
    EXPECT_EQ(first.actions, (QStringList{"default", "Arbeitszeit öffnen"}));
    EXPECT_EQ(first.hints.value("urgency").toInt(), 2);
    EXPECT_EQ(first.hints.value("sound-name").toString(), "alarm-clock-elapsed");
    EXPECT_EQ(first.expireTimeout, -1);
    // The leaving time adds a second line; the first call, with an empty one, has the alarm time
    // alone.
    EXPECT_EQ(fake.calls[1].body, "16:30:00\nZeit zu gehen: 16:30");

    // A click on the notification ("default") raises the time sheet; another id or action not.
    for (const auto& [id, action] :
         {std::pair{7U, QStringLiteral("default")}, std::pair{42U, QStringLiteral("other")},
          std::pair{42U, QStringLiteral("default")}}) {
        // All three signals go out on one connection and keep their order, so the two that must be
        // ignored arrive before the one that counts.
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << action;
        ASSERT_TRUE(service.send(signal));
    }
    EXPECT_TRUE(QTest::qWaitFor([&clicks] { return clicks > 0; }, 10000));
    // Leaves time for a surplus click to arrive, since the wait above ends at the first.
    QTest::qWait(50);
    EXPECT_EQ(clicks, 1);
}

// No bus at all: nothing is sent, nothing fails.
TEST(AlarmNotificationWithoutBus, DoesNothing) {
    // A failed connection is still a usable object, which only reports that it is not connected.
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    ASSERT_FALSE(none.isConnected());
    int clicks = 0;
    AlarmNotification notification([&none] { return none; }, [&clicks] { ++clicks; });
    notification.notify(QStringLiteral("07:00:00"), QString());
    QTest::qWait(20);
    EXPECT_EQ(clicks, 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

} // namespace
} // namespace uhr

#include "alarm_notification_test.moc"
