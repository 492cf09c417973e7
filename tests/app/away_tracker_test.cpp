// The periods away from end to end: a fake screen locker and a fake logind on private buses of
// the test's own, the fake notification service, the clock injected.
#include "app/away_tracker.h"

#include "platform/away_watch.h"
#include "platform/desktop_notifications.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/fake_services.h"
#include "tests/support/private_bus.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace uhr {
namespace {

using test::FakeLocker;
using test::FakeLogind;
using test::FakeNotifications;
using test::FakeWorld;
using test::PrivateBus;

std::function<QDBusConnection()> BusAt(const QString& address, const QString& name) {
    return [address, name] { return QDBusConnection::connectToBus(address, name); };
}

const QStringList Names{"away-notify", "away-session", "away-system",
                        "service",     "logind",       "locker-org.gnome.ScreenSaver"};

class AwayTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(session.address().isEmpty());
        ASSERT_FALSE(system.address().isEmpty());
        ASSERT_TRUE(fake.registerOn(session.address(), QStringLiteral("service")));
        ASSERT_TRUE(locker.registerOn(session.address(), QStringLiteral("org.gnome.ScreenSaver"),
                                      QStringLiteral("/org/gnome/ScreenSaver")));
        ASSERT_TRUE(logind.registerOn(system.address()));
        notifications = std::make_unique<DesktopNotifications>(
            BusAt(session.address(), QStringLiteral("away-notify")));
        watch = std::make_unique<AwayWatch>(
            BusAt(session.address(), QStringLiteral("away-session")),
            BusAt(system.address(), QStringLiteral("away-system")), 4242);
        bool watching = false;
        QObject::connect(watch.get(), &AwayWatch::watching, [&watching] { watching = true; });
        watch->start();
        ASSERT_TRUE(QTest::qWaitFor([&watching] { return watching; }, 10000));
        startTracker();
    }
    void TearDown() override {
        tracker.reset();
        watch.reset();
        notifications.reset();
        for (const QString& name : Names) {
            QDBusConnection::disconnectFromBus(name);
        }
    }
    // A new tracker, as a new start of the program makes one.
    void startTracker() {
        tracker = std::make_unique<AwayTracker>(world.services, *notifications,
                                                [this](int minutes) { breaks.push_back(minutes); });
        tracker->listenTo(*watch);
        QObject::connect(tracker.get(), &AwayTracker::noted, [this] { ++notes; });
        tracker->programStarted();
    }
    // At h:m the locker (or logind) reports; waits until the tracker has noted it.
    void lockAt(int h, int m, bool locked, bool byLogind = false) {
        world.setTime(h, m, 0);
        const int before = notes;
        ASSERT_TRUE(byLogind ? logind.setLocked(locked) : locker.setActive(locked));
        ASSERT_TRUE(QTest::qWaitFor([&] { return notes > before; }, 10000));
    }
    std::vector<FakeNotifications::Call> awayCalls() const {
        std::vector<FakeNotifications::Call> calls;
        for (const auto& call : fake.calls) {
            if (call.summary == "Willkommen zurück") {
                calls.push_back(call);
            }
        }
        return calls;
    }
    bool waitForAwayCalls(std::size_t count) {
        return QTest::qWaitFor([&] { return awayCalls().size() >= count; }, 10000);
    }
    bool take(const FakeNotifications::Call& call, std::size_t breaksBefore) {
        return fake.invoke(call.id, QStringLiteral("pause")) &&
               QTest::qWaitFor([&] { return breaks.size() > breaksBefore; }, 10000);
    }

    PrivateBus session;
    PrivateBus system;
    FakeNotifications fake;
    FakeLocker locker;
    FakeLogind logind;
    FakeWorld world;
    std::unique_ptr<DesktopNotifications> notifications;
    std::unique_ptr<AwayWatch> watch;
    std::unique_ptr<AwayTracker> tracker;
    std::vector<int> breaks;
    int notes = 0;
};

TEST_F(AwayTrackerTest, BackFromLunchTheBreakIsOffered) {
    lockAt(12, 2, true);
    lockAt(12, 49, false);
    ASSERT_TRUE(waitForAwayCalls(1));
    const FakeNotifications::Call offer = awayCalls()[0];
    EXPECT_EQ(offer.appName, "Uhr");
    EXPECT_EQ(offer.appIcon, "de.uhrzeit.Uhr");
    EXPECT_EQ(offer.body, "Abwesend von 12:02 bis 12:49 (47 Minuten)");
    EXPECT_EQ(offer.actions, (QStringList{"pause", "Als Pause übernehmen"}));
    EXPECT_EQ(offer.hints.value("urgency").toInt(), 1);
    EXPECT_EQ(offer.expireTimeout, -1);
    EXPECT_TRUE(breaks.empty()) << "nothing changes before the user chooses";

    ASSERT_TRUE(take(offer, 0));
    EXPECT_EQ(breaks, std::vector<int>{47});

    // A second period, locked through logind this time, adds to the first.
    lockAt(15, 0, true, true);
    lockAt(15, 20, false, true);
    ASSERT_TRUE(waitForAwayCalls(2));
    EXPECT_EQ(awayCalls()[1].body, "Abwesend von 15:00 bis 15:20 (20 Minuten)");
    ASSERT_TRUE(take(awayCalls()[1], 1));
    EXPECT_EQ(breaks, (std::vector<int>{47, 67}));
}

// 14 minutes are no break: between two that are, only those two are offered.
TEST_F(AwayTrackerTest, FourteenMinutesAreNoBreak) {
    lockAt(10, 0, true);
    lockAt(10, 15, false);
    ASSERT_TRUE(waitForAwayCalls(1));
    lockAt(11, 0, true);
    lockAt(11, 14, false);
    lockAt(12, 2, true);
    lockAt(12, 49, false);
    ASSERT_TRUE(waitForAwayCalls(2));
    QStringList bodies;
    for (const auto& call : awayCalls()) {
        bodies << call.body;
    }
    EXPECT_EQ(bodies, (QStringList{"Abwesend von 10:00 bis 10:15 (15 Minuten)",
                                   "Abwesend von 12:02 bis 12:49 (47 Minuten)"}));
}

// A server that shows no actions would show an offer that cannot be taken: it is asked first, and
// shown nothing.
TEST_F(AwayTrackerTest, AServerWithoutActionsIsOfferedNothing) {
    fake.capabilities = QStringList{QStringLiteral("body")};
    lockAt(12, 2, true);
    lockAt(12, 49, false);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fake.capabilityCalls > 0 || !awayCalls().empty(); }, 10000));
    EXPECT_TRUE(awayCalls().empty()) << awayCalls()[0].body.toStdString();
    EXPECT_TRUE(breaks.empty());
}

// The locker and logind both report the lock: one period, one offer.
TEST_F(AwayTrackerTest, ALockToldTwiceIsOnePeriod) {
    lockAt(12, 2, true);
    lockAt(12, 2, true, true);
    lockAt(12, 49, false, true);
    lockAt(12, 49, false);
    ASSERT_TRUE(waitForAwayCalls(1));
    ASSERT_EQ(tracker->day().periods().size(), 1U);
    // The period is in the file: a new start reads it.
    startTracker();
    EXPECT_EQ(tracker->day().periods().size(), 1U);
}

// Logged out at lunch: the program's end and its start the same day give the same offer.
TEST_F(AwayTrackerTest, TheProgramsEndAndStartAreAPeriod) {
    world.setTime(12, 2, 0);
    tracker->programEnding();
    tracker.reset();
    world.setTime(12, 49, 0);
    startTracker();
    ASSERT_TRUE(waitForAwayCalls(1));
    EXPECT_EQ(awayCalls()[0].body, "Abwesend von 12:02 bis 12:49 (47 Minuten)");
    ASSERT_TRUE(take(awayCalls()[0], 0));
    EXPECT_EQ(breaks, std::vector<int>{47});
}

// The next day starts empty; "clear all" empties the day too.
TEST_F(AwayTrackerTest, ANewDayAndClearAllStartEmpty) {
    world.uptimeMs = 30 * 3'600'000; // switched on the day before yesterday
    lockAt(12, 2, true);
    lockAt(12, 49, false);
    world.now.date = world.now.date.addDays(1);
    lockAt(7, 0, true);
    EXPECT_TRUE(AwayStore(world.services.stateFolder).load().periods().empty());
    lockAt(7, 58, false);
    EXPECT_EQ(tracker->arrival(), (Arrival{7 * 3600 + 58 * 60, ArrivalSource::FirstUnlock}));

    world.setTime(9, 0, 0);
    tracker->clear();
    EXPECT_EQ(tracker->arrival(), std::nullopt);
    EXPECT_TRUE(AwayStore(world.services.stateFolder).load().periods().empty());
}

// The first moment at the computer: the program's first start, or the switch-on when that was
// today (the uptime reaches back no further than midnight).
TEST_F(AwayTrackerTest, TheArrivalKnowsTheSwitchOn) {
    world.now.date = world.now.date.addDays(1);
    world.setTime(8, 0, 0);
    world.uptimeMs = 3'600'000; // switched on at 07:00
    startTracker();
    EXPECT_EQ(tracker->arrival(), (Arrival{7 * 3600, ArrivalSource::SwitchOn}));
    world.uptimeMs = 9 * 3'600'000; // switched on yesterday
    EXPECT_EQ(tracker->arrival(), (Arrival{8 * 3600, ArrivalSource::FirstStart}));
}

// Without any bus the periods are still noted, and nothing else happens.
TEST(AwayTrackerWithoutBus, OffersNothing) {
    FakeWorld world;
    std::vector<int> breaks;
    {
        DesktopNotifications none(
            [] { return QDBusConnection::connectToBus("unix:path=/nonexistent", "no-bus"); });
        AwayTracker tracker(world.services, none, [&breaks](int m) { breaks.push_back(m); });
        tracker.programStarted();
        world.setTime(12, 2, 0);
        tracker.lockChanged(true);
        world.setTime(12, 49, 0);
        tracker.lockChanged(false);
        EXPECT_EQ(tracker.day().periods().size(), 1U);
        QTest::qWait(50);
    }
    EXPECT_TRUE(breaks.empty());
    QDBusConnection::disconnectFromBus("no-bus");
}

} // namespace
} // namespace uhr
