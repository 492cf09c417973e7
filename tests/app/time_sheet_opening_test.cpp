#include "app/time_sheet_opening.h"

#include "clock/clock_window.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "tests/support/fake_services.h"
#include "worktime/work_time_opener.h"
#include "worktime/work_time_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>

namespace uhr {
namespace {

// The clock and the time sheet tied together as the program ties them, on the offscreen
// platform in a pinned world.
class TimeSheetOpeningTest : public ::testing::Test {
protected:
    void SetUp() override { store = std::make_unique<SettingsStore>(world.config.path()); }
    void TearDown() override {
        opener.reset(); // the sheet closes while the clock is there
        clock.reset();
    }

    void start(const char* sheetAtStart) {
        ASSERT_TRUE(writeSettings(*store, {{UhrKey::chkArb_Value, sheetAtStart}}));
        Uhr::Callbacks callbacks;
        callbacks.showWorkTime = [this] { opening.request(); };
        callbacks.unloadAllForms = [this] { opener->unloadIfOpen(); };
        clock = std::make_unique<Uhr>(world.services, *store, callbacks);
        opener = std::make_unique<WorkTimeOpener>(world.services, *store, *clock);
        clock->setShakeInterval(0);
        clock->Form_Load();
        opening.clockLoaded();
        clock->Zeitgeber.stop(); // ticks are run by hand
    }

    void tickAt(const QTime& time) {
        world.setTime(time.hour(), time.minute(), time.second());
        clock->Zeitgeber_Timer();
    }

    // Runs the events for a while, or until the sheet is open.
    bool sheetOpens() {
        QDeadlineTimer deadline(5000);
        while (opener->window() == nullptr && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return opener->window() != nullptr;
    }

    test::FakeWorld world;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Uhr> clock;
    std::unique_ptr<WorkTimeOpener> opener;
    TimeSheetOpening opening{[this] {
        if (opener) {
            opener->show();
        }
    }};
};

// At start-up the clock is shown first; the sheet opens once the events run.
TEST_F(TimeSheetOpeningTest, AtStartUpTheSheetFollowsTheClock) {
    start("1");
    EXPECT_TRUE(clock->isVisible());
    EXPECT_EQ(opener->window(), nullptr);
    EXPECT_TRUE(sheetOpens());
}

// An alarm that opens the sheet: the sheet's load sets the alarm box to the leaving time, and the
// reset after the ring comes after it, also once the events have run: the box reads "Wecker".
// With the sheet open already, a later ring only brings it forward.
TEST_F(TimeSheetOpeningTest, AfterAnAlarmThatOpensTheSheetTheBoxReadsWecker) {
    start("0");
    clock->ensurePanel();
    ASSERT_EQ(opener->window(), nullptr);
    for (const QTime alarm : {QTime(10, 0, 0), QTime(11, 0, 0)}) {
        SCOPED_TRACE(alarm.toString().toStdString());
        tickAt(alarm.addSecs(-1));
        clock->setAlarmText(alarm.toString(QStringLiteral("HH:mm:ss")));
        tickAt(alarm);
        EXPECT_TRUE(sheetOpens());
        QCoreApplication::processEvents();
        EXPECT_EQ(clock->alarmText(), "Wecker");
        EXPECT_EQ(clock->Wecker->currentText(), "Wecker");
    }
}

} // namespace
} // namespace uhr
