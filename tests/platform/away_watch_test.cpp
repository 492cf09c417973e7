// The sources of the periods away against a fake screen locker on a private session bus and a
// fake logind on a second private bus in the system bus's place.
#include "platform/away_watch.h"

#include "tests/support/fake_desktop.h"
#include "tests/support/private_bus.h"

#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace uhr {
namespace {

using test::BusAt;
using test::FakeLocker;
using test::FakeLogind;
using test::PrivateBus;

// The first test registers its fakes in this order and uses the index for both lists; TearDown
// builds the connection names from the service names.
const struct {
    const char* service;
    const char* path;
} Lockers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver"},
};

class AwayWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(session.address().isEmpty());
        ASSERT_FALSE(system.address().isEmpty());
    }
    // The watch goes first, while its connections and the lists its signals write to still exist;
    // the members declared after it would otherwise be destroyed before it. Then the connection
    // names are freed for the next test. A name that a test never used does no harm here.
    void TearDown() override {
        watch.reset();
        for (const QString& name : {QStringLiteral("watch-session"), QStringLiteral("watch-system"),
                                    QStringLiteral("logind"), QStringLiteral("impostor")}) {
            QDBusConnection::disconnectFromBus(name);
        }
        for (const auto& locker : Lockers) {
            QDBusConnection::disconnectFromBus(QStringLiteral("locker-") +
                                               QString::fromLatin1(locker.service));
        }
    }
    // Starts a watch on the two addresses and returns once it says that it is listening. Signals
    // sent before that could be lost, so tests act only afterwards. The watching flag must be
    // false on entry, or the wait ends at once.
    void startWatch(const QString& sessionAddress, const QString& systemAddress) {
        // 4242 stands in for the program's process id; the logind test checks that this number is
        // what logind is asked about.
        watch =
            std::make_unique<AwayWatch>(BusAt(sessionAddress, QStringLiteral("watch-session")),
                                        BusAt(systemAddress, QStringLiteral("watch-system")), 4242);
        // Connected before start, so nothing the watch reports early is missed. Lock and gone
        // reports add to both lists, sleep reports only to the heard words, so the indexes of the
        // two lists can differ.
        QObject::connect(watch.get(), &AwayWatch::lockChanged,
                         [this](bool locked, const QString& source) {
                             heard << (locked ? "locked" : "unlocked");
                             sources << source;
                         });
        QObject::connect(watch.get(), &AwayWatch::lockerGone, [this](const QString& source) {
            heard << "gone";
            sources << source;
        });
        QObject::connect(watch.get(), &AwayWatch::sleepChanged,
                         [this](bool asleep) { heard << (asleep ? "asleep" : "awake"); });
        QObject::connect(watch.get(), &AwayWatch::watching, [this] { watching = true; });
        watch->start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return watching; }, 10000));
    }
    // Waits until as many words are heard as expected, then compares them all in order. A wrong
    // word therefore fails even when the right one follows: with "unlocked" expected, a "locked"
    // that comes first already ends the wait and does not match.
    bool hear(const QStringList& expected) {
        return QTest::qWaitFor([&] { return heard.size() >= expected.size(); }, 10000) &&
               heard == expected;
    }

    PrivateBus session;
    PrivateBus system;
    std::unique_ptr<AwayWatch> watch;
    QStringList heard;
    QStringList sources;
    bool watching = false;
};

TEST_F(AwayWatchTest, EachScreenLockerIsHeard) {
    std::vector<std::unique_ptr<FakeLocker>> lockers;
    for (const auto& locker : Lockers) {
        lockers.push_back(std::make_unique<FakeLocker>());
        ASSERT_TRUE(lockers.back()->registerOn(session.address(),
                                               QString::fromLatin1(locker.service),
                                               QString::fromLatin1(locker.path)));
    }
    startWatch(session.address(), system.address());
    for (std::size_t i = 0; i < lockers.size(); ++i) {
        SCOPED_TRACE(Lockers[i].service);
        // Each locker is judged by its own two words, not by those of the lockers before it.
        heard.clear();
        ASSERT_TRUE(lockers[i]->setActive(true));
        ASSERT_TRUE(lockers[i]->setActive(false));
        EXPECT_TRUE(hear({"locked", "unlocked"})) << heard.join(',').toStdString();
    }
}

// Anyone on the bus can send the signal; only the locker that owns the name is heard.
TEST_F(AwayWatchTest, OnlyTheLockerItselfIsHeard) {
    FakeLocker gnome;
    ASSERT_TRUE(gnome.registerOn(session.address(), QStringLiteral("org.gnome.ScreenSaver"),
                                 QStringLiteral("/org/gnome/ScreenSaver")));
    startWatch(session.address(), system.address());
    // A connection of its own has its own unique name on the bus, and it does not own the locker's
    // name.
    QDBusConnection impostor =
        QDBusConnection::connectToBus(session.address(), QStringLiteral("impostor"));
    // Path, interface and member are those of the real locker's signal; only the sender differs.
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/gnome/ScreenSaver"),
                                                     QStringLiteral("org.gnome.ScreenSaver"),
                                                     QStringLiteral("ActiveChanged"));
    forged << true;
    ASSERT_TRUE(impostor.send(forged));
    // Answered only once the bus has passed the forged signal on to whoever takes it.
    ASSERT_EQ(impostor
                  .call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetId")))
                  .type(),
              QDBusMessage::ReplyMessage);
    // The real locker reports the opposite of the forged signal, so the two can be told apart: had
    // the forged one been taken, "locked" would stand first in the list.
    ASSERT_TRUE(gnome.setActive(false));
    EXPECT_TRUE(hear({"unlocked"})) << heard.join(',').toStdString();
}

// A locker that reported the lock and then leaves the bus, or passes its name on, is told gone,
// by the name it reported with; one that reported nothing is not.
TEST_F(AwayWatchTest, ALockerThatLeavesIsTold) {
    // Both ways take the name from its owner, but in the second the connection itself stays on the
    // bus.
    const struct {
        const char* name;
        std::function<void(FakeLocker&)> leave;
    } rows[] = {
        {"its connection ends", [](FakeLocker& l) { l.leave(); }},
        {"it gives up its name", [](FakeLocker& l) { ASSERT_TRUE(l.releaseName()); }},
    };
    // The fixture is set up once for both rows, so each row clears the lists, starts its own watch
    // and takes everything down again at its end.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeLocker silent;
        FakeLocker gnome;
        ASSERT_TRUE(silent.registerOn(session.address(), QStringLiteral("org.mate.ScreenSaver"),
                                      QStringLiteral("/org/mate/ScreenSaver")));
        ASSERT_TRUE(gnome.registerOn(session.address(), QStringLiteral("org.gnome.ScreenSaver"),
                                     QStringLiteral("/org/gnome/ScreenSaver")));
        heard.clear();
        sources.clear();
        startWatch(session.address(), system.address());
        // This locker never reported a lock. If its leaving were told, a "gone" would stand before
        // "locked" and the comparison below would fail.
        silent.leave();
        ASSERT_TRUE(gnome.setActive(true));
        // The lock has to be heard before the locker leaves, since only a locker that has reported
        // one is told gone.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !heard.isEmpty(); }, 10000));
        row.leave(gnome);
        EXPECT_TRUE(hear({"locked", "gone"})) << heard.join(',').toStdString();
        ASSERT_EQ(sources.size(), 2);
        // A leading colon marks the unique name of a connection, as opposed to a service name such
        // as org.gnome.ScreenSaver. Both reports carry the same one, so a listener can match the
        // leaving to the lock.
        EXPECT_TRUE(sources[0].startsWith(':')) << sources[0].toStdString();
        EXPECT_EQ(sources[1], sources[0]);
        // The old watch must be gone and the flag false before the next row, or startWatch would
        // return before the new watch listens. The connection names are freed because the next row
        // uses them again.
        watch.reset();
        watching = false;
        QDBusConnection::disconnectFromBus(QStringLiteral("watch-session"));
        QDBusConnection::disconnectFromBus(QStringLiteral("watch-system"));
        // After the row that only gives up the name, the connection is still open and is ended
        // here.
        gnome.leave();
    }
}

// logind: the own session's lock hint (found by the program's process id) and the sleep.
TEST_F(AwayWatchTest, LogindsLockHintAndSleep) {
    FakeLogind logind;
    ASSERT_TRUE(logind.registerOn(system.address()));
    startWatch(session.address(), system.address());
    // Checked without waiting: the question to logind must have been put by the time the watch
    // says it is listening.
    EXPECT_EQ(logind.askedForPid, 4242U);
    ASSERT_TRUE(logind.setAsleep(true));
    ASSERT_TRUE(logind.setAsleep(false));
    ASSERT_TRUE(logind.setLocked(true));
    // Another property of the session changes: no word on the lock.
    QDBusMessage idle = QDBusMessage::createSignal(
        FakeLogind::sessionPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The signal carries the interface, the changed properties with their values, and the names of
    // those changed without a value. LockedHint is in neither, so taking this for a lock report
    // would put an extra word between "locked" and "unlocked".
    idle << QStringLiteral("org.freedesktop.login1.Session")
         << QVariantMap{{QStringLiteral("IdleHint"), true}} << QStringList();
    // Sent on the fake logind's own connection, looked up by its name, so the signal has the right
    // sender and can be passed over only for its content.
    ASSERT_TRUE(QDBusConnection(QStringLiteral("logind")).send(idle));
    ASSERT_TRUE(logind.setLocked(false));
    EXPECT_TRUE(hear({"asleep", "awake", "locked", "unlocked"})) << heard.join(',').toStdString();
    // Two entries for four words: the sleep reports name no source.
    EXPECT_EQ(sources, (QStringList{AwayWatch::logindSource(), AwayWatch::logindSource()}));
}

// No locker, no logind, no buses: the watch says it listens to what there is, and nothing else.
TEST_F(AwayWatchTest, MissingSourcesAreSkipped) {
    // Neither address leads to a bus. startWatch itself asserts that the watch still says it is
    // listening, so a missing bus must not hold that back.
    startWatch(QStringLiteral("unix:path=/nonexistent/session"),
               QStringLiteral("unix:path=/nonexistent/system"));
    EXPECT_TRUE(heard.isEmpty());
}

} // namespace
} // namespace uhr
