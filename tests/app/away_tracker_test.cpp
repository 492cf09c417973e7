// The periods away from end to end: a fake screen locker and a fake logind on private buses of
// the test's own, the fake notification service, the clock injected.
#include "app/away_tracker.h"

#include "platform/away_watch.h"
#include "platform/desktop_notifications.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/fake_services.h"
#include "tests/support/private_bus.h"
#include "tests/app/tracker_desktop.h"

#include "widgets/save_failures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <memory>

namespace uhr {
namespace {

using test::BusAt;
using test::FakeLocker;
using test::FakeLogind;
using test::FakeNotifications;
using test::FakeWorld;
using test::PrivateBus;

class AwayTrackerTest : public test::TrackerDesktopTest {
protected:
    void SetUp() override {
        startDesktop(QStringLiteral("away"));
        if (HasFatalFailure()) {
            return;
        }
        startTracker();
    }
    void TearDown() override {
        tracker.reset();
        stopDesktop();
    }
    // A new tracker, as a new start of the program makes one.
    void startTracker() {
        tracker = std::make_unique<AwayTracker>(
            world.services, *notifications,
            AwayTracker::TimeSheet{[this](int minutes) { breaks.push_back(minutes); },
                                   [this](const QString& text) { told << text; }});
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
    bool closed(uint id) const {
        return std::find(fake.closed.begin(), fake.closed.end(), id) != fake.closed.end();
    }
    bool waitForClose(uint id) const {
        return QTest::qWaitFor([&] { return closed(id); }, 10000);
    }
    QString file() const {
        QFile f(AwayStore(world.services.stateFolder).path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    FakeWorld world;
    std::unique_ptr<AwayTracker> tracker;
    std::vector<int> breaks;
    QStringList told;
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
    // Kept on the screen until answered.
    EXPECT_EQ(offer.expireTimeout, 0);
    EXPECT_EQ(offer.hints.value("resident"), QVariant(true));
    EXPECT_TRUE(breaks.empty()) << "nothing changes before the user chooses";
    EXPECT_FALSE(closed(offer.id));

    ASSERT_TRUE(take(offer, 0));
    EXPECT_EQ(breaks, std::vector<int>{47});
    EXPECT_TRUE(waitForClose(offer.id)) << "taken, the program closes it";

    // A second period, locked through logind this time, adds to the first.
    lockAt(15, 0, true, true);
    lockAt(15, 20, false, true);
    ASSERT_TRUE(waitForAwayCalls(2));
    EXPECT_EQ(awayCalls()[1].body, "Abwesend von 15:00 bis 15:20 (20 Minuten)");
    ASSERT_TRUE(take(awayCalls()[1], 1));
    EXPECT_EQ(breaks, (std::vector<int>{47, 67}));
}

// On the night the clocks go forward the offer has the real minutes and the wall's times.
TEST_F(AwayTrackerTest, TheSpringNightOffersTheRealMinutes) {
    const auto at = [this](int h, int m, bool locked) {
        world.setUtc(QDateTime(QDate(2027, 3, 28), QTime(h, m), Qt::UTC));
        const int before = notes;
        ASSERT_TRUE(locker.setActive(locked));
        ASSERT_TRUE(QTest::qWaitFor([&] { return notes > before; }, 10000));
    };
    at(0, 50, true);  // 01:50 winter time
    at(1, 10, false); // 03:10 summer time
    ASSERT_TRUE(waitForAwayCalls(1));
    EXPECT_EQ(awayCalls()[0].body, "Abwesend von 01:50 bis 03:10 (20 Minuten)");
    ASSERT_TRUE(take(awayCalls()[0], 0));
    EXPECT_EQ(breaks, std::vector<int>{20});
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

// A locker that died holding the lock ends it when its name leaves the bus; a lock logind still
// reports stays. The next short lock is no period from the dead one on.
TEST_F(AwayTrackerTest, ALockerThatLeavesTheBusEndsItsLock) {
    lockAt(12, 2, true);
    world.setTime(12, 40, 0);
    int before = notes;
    locker.leave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes > before; }, 10000));
    ASSERT_TRUE(waitForAwayCalls(1));
    EXPECT_EQ(awayCalls()[0].body, "Abwesend von 12:02 bis 12:40 (38 Minuten)");

    // A new locker (a new log-in's) and logind lock together; the locker dies, logind's stays.
    ASSERT_TRUE(locker.registerOn(session.address(), QStringLiteral("org.gnome.ScreenSaver"),
                                  QStringLiteral("/org/gnome/ScreenSaver")));
    lockAt(15, 0, true, true);
    lockAt(15, 0, true);
    world.setTime(15, 5, 0);
    before = notes;
    locker.leave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes > before; }, 10000));
    lockAt(15, 10, false, true);
    EXPECT_EQ(tracker->day().periods(),
              (std::vector<AwayPeriod>{
                  {12 * 3600 + 2 * 60, 12 * 3600 + 40 * 60, AwayCause::Locked, false, 3600, 3600},
                  {15 * 3600, 15 * 3600 + 10 * 60, AwayCause::Locked, false, 3600, 3600}}));
}

// Each offer keeps its notification: two periods, both taken (20 + 30 = 50); a second click on
// one adds nothing.
TEST_F(AwayTrackerTest, EveryOfferCanBeTakenOnce) {
    lockAt(15, 0, true);
    lockAt(15, 20, false);
    lockAt(16, 0, true);
    lockAt(16, 30, false);
    ASSERT_TRUE(waitForAwayCalls(2));
    const auto offers = awayCalls();
    EXPECT_EQ(offers[1].replacesId, 0U) << "the first offer stays";
    EXPECT_NE(offers[1].id, offers[0].id);
    ASSERT_TRUE(take(offers[0], 0));
    // Clicked twice: the second comes before the next offer's click, which is waited for.
    ASSERT_TRUE(fake.invoke(offers[0].id, QStringLiteral("pause")));
    ASSERT_TRUE(take(offers[1], 1));
    EXPECT_EQ(breaks, (std::vector<int>{20, 50}));
    EXPECT_TRUE(waitForClose(offers[0].id));
    EXPECT_TRUE(waitForClose(offers[1].id));
    // Each period once in the file, taken.
    startTracker();
    ASSERT_EQ(tracker->day().periods().size(), 2U);
    EXPECT_TRUE(tracker->day().periods()[0].taken);
    EXPECT_TRUE(tracker->day().periods()[1].taken);
    EXPECT_EQ(file().count(QStringLiteral("period ")), 2) << file().toStdString();
    // Taken from the sheet as well: nothing is left to take.
    EXPECT_TRUE(tracker->untakenBreaks().empty());
}

// The sheet takes the untaken periods at once, as their offers would, and closes the offers.
TEST_F(AwayTrackerTest, TheSheetTakesWhatIsLeft) {
    lockAt(15, 0, true);
    lockAt(15, 20, false);
    lockAt(16, 0, true);
    lockAt(16, 30, false);
    ASSERT_TRUE(waitForAwayCalls(2));
    ASSERT_TRUE(take(awayCalls()[1], 0));
    const std::vector<AwayPeriod> left = tracker->untakenBreaks();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].from, 15 * 3600);
    tracker->takeBreaks(left);
    EXPECT_EQ(breaks, (std::vector<int>{30, 50}));
    EXPECT_TRUE(waitForClose(awayCalls()[0].id));
    tracker->takeBreaks(left);
    EXPECT_EQ(breaks.size(), 2U) << "taken once";
}

// Taken after midnight: the help line says the break of yesterday was not taken, and the
// offer goes; at a day's change the open offers of the old day are closed anyway.
TEST_F(AwayTrackerTest, YesterdaysOffer) {
    lockAt(15, 0, true);
    lockAt(15, 20, false);
    lockAt(16, 0, true);
    lockAt(16, 30, false);
    ASSERT_TRUE(waitForAwayCalls(2));
    world.now.date = world.now.date.addDays(1);
    world.setTime(0, 10, 0);
    ASSERT_TRUE(fake.invoke(awayCalls()[0].id, QStringLiteral("pause")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
    EXPECT_EQ(told, QStringList{"Die Pause von gestern wurde nicht übernommen."});
    EXPECT_TRUE(breaks.empty());
    EXPECT_TRUE(waitForClose(awayCalls()[0].id));
    EXPECT_TRUE(waitForClose(awayCalls()[1].id)) << "the other offer of yesterday too";

    // Without a click: the check at the day's change closes them.
    lockAt(0, 20, true);
    lockAt(0, 50, false);
    ASSERT_TRUE(waitForAwayCalls(3));
    world.now.date = world.now.date.addDays(1);
    EXPECT_FALSE(closed(awayCalls()[2].id));
    tracker->closeOffersOfOtherDays();
    EXPECT_TRUE(waitForClose(awayCalls()[2].id));
}

// A flood of reports keeps the window's thread free and writes the file a few times, the last
// state last; a report that changes nothing writes nothing.
TEST_F(AwayTrackerTest, AFloodOfReportsWritesTheFileAFewTimes) {
    tracker->writer().flush();
    const int writesBefore = tracker->writer().writes();
    constexpr int Reports = 2000;
    const int before = notes;
    for (int i = 0; i < Reports; ++i) {
        ASSERT_TRUE(locker.setActive(i % 2 == 0));
    }
    // The window's thread keeps running meanwhile: a timer of its own ticks.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes >= before + Reports; }, 60000));
    EXPECT_GT(ticks, 0);
    // Reports at new moments that each change the day: thousands, from the tracker itself.
    for (int i = 0; i < Reports; ++i) {
        world.setTime(13, i / 60 % 60, i % 60);
        tracker->sleepChanged(i % 2 == 0);
    }
    tracker->writer().flush();
    const int writes = tracker->writer().writes() - writesBefore;
    EXPECT_LT(writes, 20) << "at most once a second, not " << Reports;
    EXPECT_EQ(file().toStdString(), AwayStateText(tracker->day(), tracker->week()))
        << "the last state wins";

    // Locked twice: the second changes nothing, and writes nothing.
    lockAt(14, 0, true);
    tracker->writer().flush();
    const int afterLock = tracker->writer().writes();
    lockAt(14, 0, true, true);
    lockAt(14, 1, true);
    tracker->writer().flush();
    EXPECT_EQ(tracker->writer().writes(), afterLock);
}

// A file that cannot be written is named at the close, in the one message of the files the
// end could not save.
TEST_F(AwayTrackerTest, AnUnwritableFileIsNamedAtTheClose) {
    const QString path = AwayStore(world.services.stateFolder).path();
    tracker->writer().flush();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/planted"))); // a directory in its place
    SaveFailures failures(&world.messages, nullptr);
    world.services.saveFailures = &failures;
    failures.gather();
    failures.add(QStringLiteral("/x/Zeit.ini: Kein Platz"));
    lockAt(12, 2, true);
    tracker->programEnding();
    failures.tell();
    world.services.saveFailures = nullptr;
    ASSERT_EQ(world.messages.shown.size(), 1U);
    const QStringList lines = world.messages.shown[0].text.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << world.messages.shown[0].text.toStdString();
    EXPECT_EQ(lines[0], "Einstellungen konnten nicht gespeichert werden: /x/Zeit.ini: Kein Platz");
    EXPECT_TRUE(lines[1].startsWith(path + QStringLiteral(": "))) << lines[1].toStdString();
    EXPECT_GT(lines[1].size(), path.size() + 2) << "with the reason";
}

// Without any bus the periods are still noted, and nothing else happens.
TEST(AwayTrackerWithoutBus, OffersNothing) {
    FakeWorld world;
    std::vector<int> breaks;
    {
        DesktopNotifications none(
            [] { return QDBusConnection::connectToBus("unix:path=/nonexistent", "no-bus"); });
        AwayTracker tracker(world.services, none,
                            {[&breaks](int m) { breaks.push_back(m); }, [](const QString&) {}});
        tracker.programStarted();
        world.setTime(12, 2, 0);
        tracker.lockChanged(true, QStringLiteral(":1.7"));
        world.setTime(12, 49, 0);
        tracker.lockChanged(false, QStringLiteral(":1.7"));
        EXPECT_EQ(tracker.day().periods().size(), 1U);
        tracker.programEnding();
    }
    EXPECT_TRUE(breaks.empty());
    QDBusConnection::disconnectFromBus("no-bus");
}

} // namespace
} // namespace uhr
