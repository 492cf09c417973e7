// The day the user forgot to file, from end to end of the program's parts: the tracker on private
// buses with the fake locker and notification service, the real time sheet behind its opener,
// the clock injected.
#include "app/away_tracker.h"

#include "platform/away_watch.h"
#include "platform/desktop_notifications.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/fake_services.h"
#include "tests/support/private_bus.h"
#include "tests/app/tracker_desktop.h"
#include "tests/worktime/fake_clock.h"
#include "worktime/work_time_opener.h"
#include "worktime/work_time_window.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace uhr {
namespace {

using test::BusAt;
using test::FakeLocker;
using test::FakeLogind;
using test::FakeNotifications;
using test::FakeWorld;
using test::PrivateBus;

// Monday 4 January 2027 and the days after it.
const QDate Mon(2027, 1, 4);
const QDate Tue(2027, 1, 5);
const QDate Wed(2027, 1, 6);
const QDate NextMon(2027, 1, 11);

const QString TuesdayBody =
    QStringLiteral("Am Rechner von 08:02 bis 17:32, Pause 45 Minuten: Saldo 1,75 h");

class UnfiledDayOfferTest : public test::TrackerDesktopTest {
protected:
    void SetUp() override {
        // Switched on long before the week: the switch-on is no first moment of it.
        world.uptimeMs = 30ULL * 24 * 3600 * 1000;
        startDesktop(QStringLiteral("unfiled"));
        if (HasFatalFailure()) {
            return;
        }

        settings = std::make_unique<SettingsStore>(world.config.path());
        ASSERT_TRUE(writeSettings(*settings, {{ZeitKey::pause_min, QStringLiteral("45")},
                                              {ZeitKey::Arbeitszeit, QStringLiteral("7")}}));
        const std::array<const char*, 5> week{"1", "0", "-0,25", "0,5", "0"};
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(writeSettings(
                *settings,
                {{txtWocheKey(i), QString::fromLatin1(week[static_cast<std::size_t>(i)])}}));
        }
        opener = std::make_unique<WorkTimeOpener>(world.services, *settings, clock);
    }
    void TearDown() override {
        opener.reset();
        tracker.reset();
        stopDesktop();
    }

    void at(QDate date, int h, int m) {
        world.now.date = date;
        clock.date = date;
        world.setTime(h, m, 0);
    }
    // A start of the program at that moment, with the sheet as main gives it.
    void startAt(QDate date, int h, int m) {
        at(date, h, m);
        tracker = std::make_unique<AwayTracker>(
            world.services, *notifications,
            AwayTracker::TimeSheet{[](int) {}, [](const QString&) {}});
        tracker->setDaySheet({[this] { return opener->dayTexts(); },
                              [this](const UnfiledDay& day) { opener->fileUnfiledDay(day); }});
        world.services.awayNotes = tracker.get();
        world.services.unfiledDays = tracker.get();
        tracker->listenTo(*watch);
        QObject::connect(tracker.get(), &AwayTracker::noted, [this] { ++notes; });
        tracker->programStarted();
    }
    // The program's end (the sheet closed first, as at a log-out).
    void endAt(QDate date, int h, int m) {
        at(date, h, m);
        opener->unloadIfOpen();
        tracker->programEnding();
        tracker.reset();
    }
    void lockAt(QDate date, int h, int m, bool locked) {
        at(date, h, m);
        const int before = notes;
        ASSERT_TRUE(locker.setActive(locked));
        ASSERT_TRUE(QTest::qWaitFor([&] { return notes > before; }, 10000));
    }
    std::vector<FakeNotifications::Call> dayCalls() const {
        std::vector<FakeNotifications::Call> calls;
        for (const auto& call : fake.calls) {
            if (call.summary.endsWith(QStringLiteral(" nicht eingetragen"))) {
                calls.push_back(call);
            }
        }
        return calls;
    }
    bool waitForDayCalls(std::size_t count) {
        return QTest::qWaitFor([&] { return dayCalls().size() >= count; }, 10000);
    }
    // No further offer comes: a notice shown after this one would have been shown by now.
    bool noFurtherDayCall(std::size_t count) {
        Notice probe;
        probe.summary = QStringLiteral("probe");
        notifications->show(NoticeKind::Alarm, probe, [](const QString&) {});
        const bool probed = QTest::qWaitFor(
            [&] {
                return std::any_of(fake.calls.begin(), fake.calls.end(),
                                   [](const auto& c) { return c.summary == "probe"; });
            },
            10000);
        fake.calls.erase(std::remove_if(fake.calls.begin(), fake.calls.end(),
                                        [](const auto& c) { return c.summary == "probe"; }),
                         fake.calls.end());
        return probed && dayCalls().size() == count;
    }
    bool closed(uint id) const {
        return std::find(fake.closed.begin(), fake.closed.end(), id) != fake.closed.end();
    }
    bool take(const FakeNotifications::Call& call) {
        return fake.invoke(call.id, QStringLiteral("file")) &&
               QTest::qWaitFor([&] { return closed(call.id); }, 10000);
    }
    [[nodiscard]] QString stored(ZeitKey key) const {
        const SettingsStore fresh(world.config.path());
        return readSetting(fresh, key);
    }
    [[nodiscard]] std::array<QString, 5> storedWeek() const {
        std::array<QString, 5> week;
        for (int i = 0; i < 5; ++i) {
            week[static_cast<std::size_t>(i)] = stored(txtWocheKey(i));
        }
        return week;
    }

    FakeWorld world;
    test::FakeClock clock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<WorkTimeOpener> opener;
    std::unique_ptr<AwayTracker> tracker;
    int notes = 0;
};

// Logged out on Tuesday without calc; Wednesday's start offers Tuesday, taken it files only that
// row, as calc would have, and the sheet's sum follows.
TEST_F(UnfiledDayOfferTest, ForgottenTuesdayOfferedOnWednesdayAndTaken) {
    startAt(Tue, 8, 2);
    endAt(Tue, 17, 32);
    startAt(Wed, 8, 10);
    ASSERT_TRUE(waitForDayCalls(1));
    const FakeNotifications::Call offer = dayCalls()[0];
    EXPECT_EQ(offer.summary, "Dienstag nicht eingetragen");
    EXPECT_EQ(offer.body, TuesdayBody);
    EXPECT_EQ(offer.actions, (QStringList{"file", "Eintragen"}));
    EXPECT_EQ(offer.expireTimeout, 0);
    EXPECT_EQ(offer.hints.value("resident"), QVariant(true));
    EXPECT_EQ(offer.replacesId, 0U);
    EXPECT_EQ(opener->window(), nullptr) << "nothing changes before the user chooses";
    const std::array<QString, 5> before = storedWeek();
    EXPECT_EQ(before[1], "0");

    ASSERT_TRUE(take(offer)) << "taken, the program closes it";
    frmZeit* sheet = opener->window();
    ASSERT_NE(sheet, nullptr) << "the sheet opens";
    // Its archive folder's verdict, older news, does not hide what was done.
    ASSERT_TRUE(QTest::qWaitFor([sheet] { return !sheet->pathTestPending(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->txt_woche[1]->text(), "1,75");
    EXPECT_EQ(sheet->lbl_Minuten[1]->text(), "105");
    EXPECT_EQ(sheet->gesamt->text(), "3");
    EXPECT_EQ(sheet->lbl_gesamtmin->text(), "180");
    EXPECT_EQ(sheet->Erklaer->text(), "Dienstag eingetragen: 08:02 bis 17:32, Pause 45 Minuten");
    std::array<QString, 5> expected = before;
    expected[1] = QStringLiteral("1,75");
    EXPECT_EQ(storedWeek(), expected) << "only Tuesday's row, saved";
    EXPECT_EQ(tracker->note(1).knowledge, DayKnowledge::Filed);

    // Filed, it is offered no more, also not by the next start.
    endAt(Wed, 17, 0);
    startAt(Wed, 17, 5);
    EXPECT_TRUE(noFurtherDayCall(1));
}

// Once per start: an unlock later that day offers nothing new; the next start offers again.
TEST_F(UnfiledDayOfferTest, OfferedOncePerStart) {
    startAt(Tue, 8, 2);
    endAt(Tue, 17, 32);
    startAt(Wed, 8, 10);
    ASSERT_TRUE(waitForDayCalls(1));
    lockAt(Wed, 12, 0, true);
    lockAt(Wed, 12, 45, false);
    EXPECT_TRUE(noFurtherDayCall(1));
    endAt(Wed, 16, 0);
    startAt(Wed, 16, 30);
    ASSERT_TRUE(waitForDayCalls(2));
    EXPECT_EQ(dayCalls()[1].body, TuesdayBody);
}

// Locked for the night: the unlock next morning offers the day up to the lock, with the break
// and target the sheet held then.
TEST_F(UnfiledDayOfferTest, LockedForTheNightOfferedAtTheUnlock) {
    startAt(Tue, 8, 2);
    opener->show();
    opener->window()->pause_min->setText(QStringLiteral("30"));
    lockAt(Tue, 17, 32, true);
    opener->window()->pause_min->setText(QStringLiteral("99"));
    lockAt(Wed, 8, 10, false);
    ASSERT_TRUE(waitForDayCalls(1));
    EXPECT_EQ(dayCalls()[0].body, "Am Rechner von 08:02 bis 17:32, Pause 30 Minuten: Saldo 2,00 h");
}

// Switched on on Tuesday before the start: the first moment is the switch-on, as the right press
// on "kommt-->" takes it.
TEST_F(UnfiledDayOfferTest, SwitchedOnBeforeTheStart) {
    world.uptimeMs = 12ULL * 60 * 1000;
    startAt(Tue, 8, 2);
    world.uptimeMs += (24ULL * 60 + 8) * 60 * 1000;
    endAt(Tue, 17, 32);
    startAt(Wed, 8, 10);
    ASSERT_TRUE(waitForDayCalls(1));
    EXPECT_EQ(dayCalls()[0].body, "Am Rechner von 07:50 bis 17:32, Pause 45 Minuten: Saldo 1,95 h");
}

// Two forgotten days: two offers that do not replace each other; each taken files its own row.
TEST_F(UnfiledDayOfferTest, TwoForgottenDaysTwoOffers) {
    startAt(Mon, 7, 30);
    endAt(Mon, 16, 0);
    startAt(Tue, 8, 2);
    ASSERT_TRUE(waitForDayCalls(1)) << "Tuesday's start offers Monday";
    endAt(Tue, 17, 32);
    fake.calls.clear();
    startAt(Wed, 8, 10);
    ASSERT_TRUE(waitForDayCalls(2));
    auto calls = dayCalls();
    // The bus may pass them on in either order.
    if (calls[0].summary != "Montag nicht eingetragen") {
        std::swap(calls[0], calls[1]);
    }
    EXPECT_EQ(calls[0].summary, "Montag nicht eingetragen");
    EXPECT_EQ(calls[0].body, "Am Rechner von 07:30 bis 16:00, Pause 45 Minuten: Saldo 0,75 h");
    EXPECT_EQ(calls[1].summary, "Dienstag nicht eingetragen");
    EXPECT_NE(calls[0].id, calls[1].id);
    EXPECT_EQ(calls[1].replacesId, 0U);

    ASSERT_TRUE(take(calls[1]));
    EXPECT_FALSE(closed(calls[0].id)) << "Monday's offer stays";
    EXPECT_EQ(stored(txtWocheKey(0)), "1");
    ASSERT_TRUE(take(calls[0]));
    EXPECT_EQ(stored(txtWocheKey(0)), "0,75");
    EXPECT_EQ(stored(txtWocheKey(1)), "1,75");
    EXPECT_EQ(opener->window()->gesamt->text(), "2,75");
}

// A day calc filed is never offered, also when calc ran from a sheet loaded that day.
TEST_F(UnfiledDayOfferTest, ADayFiledWithCalcIsNotOffered) {
    ASSERT_TRUE(writeSettings(*settings, {{ZeitKey::kommt_h, QStringLiteral("08")},
                                          {ZeitKey::kommt_min, QStringLiteral("02")},
                                          {ZeitKey::geht_h, QStringLiteral("17")},
                                          {ZeitKey::geht_min, QStringLiteral("30")}}));
    startAt(Tue, 8, 2);
    opener->show();
    at(Tue, 17, 30);
    opener->window()->cmd_calc_Click();
    endAt(Tue, 17, 32);
    startAt(Wed, 8, 10);
    EXPECT_TRUE(noFurtherDayCall(0));
    EXPECT_EQ(tracker->note(1).knowledge, DayKnowledge::Filed);
}

// The right press on the day's name offers the same, from what the tracker knows.
TEST_F(UnfiledDayOfferTest, TheRightPressKnowsWhatTheTrackerKnows) {
    fake.capabilities = QStringList{QStringLiteral("body")}; // no actions: no notification
    startAt(Tue, 8, 2);
    endAt(Tue, 17, 32);
    startAt(Wed, 8, 10);
    opener->show();
    world.messages.answers = {Answer::Yes};
    QTest::mouseClick(opener->window()->lblWoche[1], Qt::RightButton);
    ASSERT_EQ(world.messages.shown.size(), 1U);
    EXPECT_EQ(world.messages.shown[0].text,
              "Dienstag nicht eingetragen\n" + TuesdayBody + "\nEintragen?");
    EXPECT_EQ(stored(txtWocheKey(1)), "1,75");
    EXPECT_TRUE(noFurtherDayCall(0)) << "a server without actions is offered nothing";
    world.messages.shown.clear();
    QTest::mouseClick(opener->window()->lblWoche[1], Qt::RightButton);
    ASSERT_EQ(world.messages.shown.size(), 1U);
    EXPECT_EQ(world.messages.shown[0].text, "Dienstag ist schon eingetragen.");
}

// Filed from the sheet instead, the day's notification goes.
TEST_F(UnfiledDayOfferTest, FiledFromTheSheetTheOfferGoes) {
    startAt(Tue, 8, 2);
    endAt(Tue, 17, 32);
    startAt(Wed, 8, 10);
    ASSERT_TRUE(waitForDayCalls(1));
    opener->show();
    world.messages.answers = {Answer::Yes};
    QTest::mouseClick(opener->window()->lblWoche[1], Qt::RightButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed(dayCalls()[0].id); }, 10000));
    EXPECT_EQ(stored(txtWocheKey(1)), "1,75");
    // Its action, should the server still show it, files nothing twice.
    opener->window()->txt_woche[1]->setText(QStringLiteral("2"));
    ASSERT_TRUE(fake.invoke(dayCalls()[0].id, QStringLiteral("file")));
    EXPECT_TRUE(noFurtherDayCall(1));
    EXPECT_EQ(opener->window()->txt_woche[1]->text(), "2");
}

// The program runs into the next week: the offers of the old week go at its first report.
TEST_F(UnfiledDayOfferTest, TheOffersOfAWeekGoWithIt) {
    startAt(Tue, 8, 2);
    endAt(Tue, 17, 32);
    startAt(Wed, 8, 10);
    ASSERT_TRUE(waitForDayCalls(1));
    lockAt(Wed, 17, 0, true);
    EXPECT_FALSE(closed(dayCalls()[0].id));
    lockAt(NextMon, 8, 0, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed(dayCalls()[0].id); }, 10000));
}

// A locker that leaves while another source still holds the lock is no moment at the computer.
TEST_F(UnfiledDayOfferTest, ALockerLeavingIsNoFirstMoment) {
    startAt(Mon, 8, 0);
    lockAt(Mon, 17, 0, true);
    at(Mon, 17, 0);
    const int before = notes;
    ASSERT_TRUE(logind.setLocked(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes > before; }, 10000));
    at(Tue, 3, 0);
    const int beforeGone = notes;
    locker.leave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes > beforeGone; }, 10000));
    at(Tue, 8, 2);
    const int beforeUnlock = notes;
    ASSERT_TRUE(logind.setLocked(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes > beforeUnlock; }, 10000));
    endAt(Tue, 17, 32);
    fake.calls.clear();
    startAt(Wed, 8, 10);
    ASSERT_TRUE(waitForDayCalls(2));
    QStringList bodies;
    for (const auto& call : dayCalls()) {
        bodies << call.body;
    }
    EXPECT_TRUE(bodies.contains(TuesdayBody)) << bodies.join(u'\n').toStdString();
}

// A program that died while locked: the next start reads both parts of the file, the day's
// open lock (offered as break) and the week's (Tuesday's last moment).
TEST_F(UnfiledDayOfferTest, ADeathWhileLockedKeepsBothNotes) {
    startAt(Tue, 8, 2);
    lockAt(Tue, 12, 2, true);
    tracker.reset(); // no end: its writer writes what is pending
    startAt(Tue, 12, 49);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(fake.calls.begin(), fake.calls.end(), [](const auto& c) {
                return c.body == "Abwesend von 12:02 bis 12:49 (47 Minuten)";
            });
        },
        10000));
    lockAt(Tue, 17, 32, true);
    tracker.reset();
    startAt(Wed, 8, 10);
    ASSERT_TRUE(waitForDayCalls(1));
    EXPECT_EQ(dayCalls()[0].body, TuesdayBody);
}

// A new week starts empty: Friday forgotten is not offered on Monday.
TEST_F(UnfiledDayOfferTest, ANewWeekStartsEmpty) {
    startAt(QDate(2027, 1, 8), 8, 0);
    endAt(QDate(2027, 1, 8), 16, 0);
    startAt(NextMon, 8, 10);
    EXPECT_TRUE(noFurtherDayCall(0));
}

} // namespace
} // namespace uhr
