#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "clock/clock_window.h"
#include "core/core.h"
#include "settings/settings_store.h"
#include "tests/support/fake_services.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTransform>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace uhr {
namespace {

// The real window on the offscreen platform, the real store in a temporary folder, a pinned
// time, locale and screen.
class ClockWindowTest : public ::testing::Test {
protected:
    void SetUp() override { settings = std::make_unique<SettingsStore>(world.config.path()); }

    Uhr& start() {
        Uhr::Callbacks callbacks;
        callbacks.showWorkTime = [this] { ++workTimeShown; };
        callbacks.unloadAllForms = [this] { ++unloaded; };
        clock = std::make_unique<Uhr>(world.services, *settings, callbacks);
        clock->setShakeInterval(0);
        clock->Form_Load();
        clock->Zeitgeber.stop(); // ticks are run by hand
        return *clock;
    }

    void preset(UhrKey key, const QString& text) {
        ASSERT_TRUE(writeSettings(*settings, {{key, text}}));
    }

    // What a fresh reader finds in the store.
    QString stored(UhrKey key) {
        SettingsStore fresh(world.config.path());
        return readSetting(fresh, key);
    }

    void tickAt(int h, int m, int s) {
        world.setTime(h, m, s);
        clock->Zeitgeber_Timer();
    }

    test::FakeWorld world;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Uhr> clock;
    int workTimeShown = 0;
    int unloaded = 0;
};

TEST_F(ClockWindowTest, FirstStart) {
    Uhr& uhr = start();
    EXPECT_EQ(uhr.Frame1, nullptr); // made when the panel is first opened
    uhr.ensurePanel();
    EXPECT_EQ(uhr.Left(), 1005); // 1000 twips is 66.7 pixels: the nearest whole pixel
    EXPECT_EQ(uhr.Top(), 1005);
    EXPECT_EQ(uhr.Width(), 2220);
    EXPECT_EQ(uhr.Height(), 2220);
    EXPECT_TRUE(uhr.isVisible());
    EXPECT_TRUE(uhr.isTopmost());
    EXPECT_TRUE(uhr.Check1->isChecked());
    EXPECT_EQ(uhr.mask(), QRegion(0, 0, 148, 148, QRegion::Ellipse));
    // a fixed size: the window manager has that one size to choose
    EXPECT_EQ(uhr.minimumSize(), QSize(148, 148));
    EXPECT_EQ(uhr.maximumSize(), QSize(148, 148));
    EXPECT_TRUE(uhr.model().lbl_time.visible);
    EXPECT_TRUE(uhr.model().lbl_date.visible);
    EXPECT_EQ(uhr.cmd_ais->text(), "Digitalanzeigen aus");
    EXPECT_EQ(uhr.lbl_TYPE, "2");
    EXPECT_EQ(uhr.currentFace(), 2);
    EXPECT_EQ(uhr.txtWorldtime->text(), "0");
    EXPECT_EQ(uhr.txtStadt->currentText(), "");
    EXPECT_FALSE(uhr.Frame1->isVisible());
    EXPECT_TRUE(uhr.chkArb->isChecked());
    EXPECT_EQ(workTimeShown, 1);
    EXPECT_EQ(uhr.model().lbl_time.text, "10:20:33");
    EXPECT_EQ(uhr.model().lbl_date.text, "22.12.2026");
    EXPECT_EQ(uhr.today(), QDate(2026, 12, 22));
    EXPECT_TRUE(uhr.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(uhr.testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(ClockWindowTest, StoredValuesTheProgramNeverWrites) {
    struct Case {
        const char* name;
        UhrKey key;
        const char* text;
    } cases[] = {
        {"size that is no number", UhrKey::txtHeight, "abc"},
        {"top that is no whole number", UhrKey::uhrTOP, "12,5"},
        {"left that is text", UhrKey::uhrLeft, "links"},
        {"check state 2", UhrKey::Check1_Value, "2"},
        {"face 12", UhrKey::lbl_TYPE, "12"},
        {"offset that is no number", UhrKey::txtWorldtime, "x"},
        {"huge offset", UhrKey::txtWorldtime, "99999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        SettingsStore local(folder.path());
        ASSERT_TRUE(writeSettings(local, {{c.key, QString::fromUtf8(c.text)}}));
        Uhr::Callbacks none;
        Uhr uhr(world.services, local, none);
        uhr.Form_Load();
        uhr.Zeitgeber.stop();
        uhr.Zeitgeber_Timer();
        EXPECT_EQ(uhr.Width(), uhr.Height());
        EXPECT_GT(uhr.Width(), 0);
        EXPECT_TRUE(uhr.isVisible());
        EXPECT_TRUE(uhr.model().lbl_time.text.size() == 8);
    }
}

TEST_F(ClockWindowTest, SizeAndFaceRepairs) {
    preset(UhrKey::txtHeight, "abc");
    preset(UhrKey::lbl_TYPE, "abc");
    Uhr& uhr = start();
    uhr.ensurePanel();
    EXPECT_EQ(uhr.txtHeight->text(), "2220");
    EXPECT_EQ(uhr.Width(), 2220);
    EXPECT_EQ(uhr.Height(), 2220);
    EXPECT_EQ(uhr.lbl_TYPE, "2");
    EXPECT_EQ(uhr.currentFace(), 4); // the design-time picture stays
    uhr.close();
    EXPECT_EQ(stored(UhrKey::lbl_TYPE), "2");
}

TEST_F(ClockWindowTest, FaceNumberRoundsHalfToEven) {
    const struct {
        const char* text;
        int face;
    } cases[] = {{"4,5", 4}, {"5,5", 6}, {"7", 7}, {"0", 0}, {"11", 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        preset(UhrKey::lbl_TYPE, c.text);
        EXPECT_EQ(start().currentFace(), c.face);
    }
}

TEST_F(ClockWindowTest, DigiOtherThanOnOrOff) {
    preset(UhrKey::Digi, "off");
    Uhr& uhr = start();
    uhr.ensurePanel();
    EXPECT_TRUE(uhr.model().lbl_time.visible);
    EXPECT_TRUE(uhr.model().lbl_date.visible);
    EXPECT_EQ(uhr.cmd_ais->text(), "Digitalanzeigen aus");
    EXPECT_EQ(uhr.Digi, "off");
    uhr.close();
    EXPECT_EQ(stored(UhrKey::Digi), "off");
}

TEST_F(ClockWindowTest, DigiOffHidesTheLabels) {
    preset(UhrKey::Digi, "OFF");
    Uhr& uhr = start();
    uhr.ensurePanel();
    EXPECT_FALSE(uhr.model().lbl_time.visible);
    EXPECT_EQ(uhr.cmd_ais->text(), "Digitalanzeigen an");
}

TEST_F(ClockWindowTest, LabelGeometry) {
    struct Case {
        const char* name;
        const char* size;
        double k;
    } cases[] = {{"default size", "2220", 1}, {"double size", "4440", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preset(UhrKey::txtHeight, c.size);
        const ClockModel& m = start().model();
        const double k = c.k;
        EXPECT_EQ(m.lbl_date.rect, QRectF(36 * k, 44 * k, 76 * k, 17 * k));
        EXPECT_EQ(m.lbl_time.rect, QRectF(36 * k, 87 * k, 76 * k, 17 * k));
        EXPECT_EQ(m.lblStadt.rect, QRectF(37.5 * k, 99 * k, 73 * k, 16 * k));
        EXPECT_EQ(m.lbl_date.pointSize, 8 * k);
        EXPECT_EQ(m.lbl_time.pointSize, 8 * k);
        EXPECT_EQ(m.lblStadt.pointSize, 7 * k);
    }
}

TEST_F(ClockWindowTest, HandsFollowAResize) {
    Uhr& uhr = start();
    uhr.ensurePanel();
    world.setTime(10, 10, 40);
    uhr.txtHeight->setText("3000");
    uhr.closeIt();
    EXPECT_EQ(uhr.Width(), 3000);
    EXPECT_EQ(uhr.MitteX(), 100);
    EXPECT_EQ(uhr.LaengeMinZ(), 84.48f);
    EXPECT_EQ(uhr.LaengeStdZ(), 58.96f);
    const HandPoints expected = HandEndPoints("10:10:40", 0, 100, 100, 58.96f, 84.48f);
    const ClockModel& m = uhr.model();
    EXPECT_EQ(m.StdZ.line.p1(), QPointF(100, 100));
    EXPECT_EQ(m.StdZ.line.p2(), QPointF(expected.hour.x, expected.hour.y));
    EXPECT_EQ(m.MinZ.line.p2(), QPointF(expected.minute.x, expected.minute.y));
    EXPECT_EQ(m.SecZ.line.p2(), QPointF(expected.second.x, expected.second.y));
    // the marks moved with the centre
    EXPECT_EQ(m.S[0], QRectF(100 - 4, 100 - 94 - 4, 8, 8));
}

TEST_F(ClockWindowTest, WorldTimeOffset) {
    Uhr& uhr = start();
    uhr.ensurePanel();
    uhr.txtWorldtime->setText("-6");
    tickAt(2, 0, 0);
    EXPECT_EQ(uhr.model().lbl_time.text, "20:00:00");
    EXPECT_EQ(uhr.model().lbl_date.text, "22.12.2026"); // the date is never shifted
    EXPECT_EQ(uhr.model().StdZ.line.p2(), QPointF(35, 96));
    EXPECT_TRUE(uhr.model().lblStadt.visible);
    EXPECT_EQ(uhr.model().lblStadt.text, "");

    uhr.txtWorldtime->setText("6");
    tickAt(22, 0, 0);
    EXPECT_EQ(uhr.model().lbl_time.text, "04:00:00");

    // a city that matches a row brings its offset for the next tick
    uhr.txtStadt->setEditText("Tokio");
    uhr.txtWorldtime->setText("5");
    tickAt(12, 0, 0);
    EXPECT_EQ(uhr.model().lbl_time.text, "17:00:00");
    EXPECT_EQ(uhr.model().lblStadt.text, "Tokio");
    EXPECT_EQ(uhr.txtWorldtime->text(), "8");
    tickAt(12, 0, 1);
    EXPECT_EQ(uhr.model().lbl_time.text, "20:00:01");

    uhr.txtStadt->setEditText("Berlin");
    tickAt(12, 0, 2);
    tickAt(12, 0, 3);
    EXPECT_FALSE(uhr.model().lblStadt.visible);
    EXPECT_EQ(uhr.model().lblStadt.text, "");

    // an emptied offset field counts as no offset
    uhr.txtStadt->setEditText("");
    uhr.txtWorldtime->setText("");
    tickAt(12, 0, 4);
    EXPECT_EQ(uhr.model().lbl_time.text, "12:00:04");
}

// A shifted time that falls exactly on midnight is written "00:00:00", never "24:00:00": the
// label shows it, and the alarm at "00:00:00" rings then.
TEST_F(ClockWindowTest, TheShiftedTimeAtMidnightIsWrittenAsTheDaysStart) {
    struct Case {
        const char* name;
        QTime local;
        const char* offset;
    } cases[] = {
        {"midnight itself", {0, 0, 0}, "0"},
        {"18:00 six hours on", {18, 0, 0}, "6"},
        {"06:00 six hours back", {6, 0, 0}, "-6"},
        {"12:00 twelve hours on", {12, 0, 0}, "12"},
        {"midnight a day on", {0, 0, 0}, "24"},
        {"midnight a day back", {0, 0, 0}, "-24"},
        {"23:30 half an hour on", {23, 30, 0}, "0,5"},
        {"00:30 half an hour back", {0, 30, 0}, "-0,5"},
    };
    Uhr& uhr = start();
    uhr.ensurePanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uhr.txtStadt->setEditText(""); // no city: the offset as typed
        uhr.txtWorldtime->setText(c.offset);
        const QTime before = c.local.addSecs(-1);
        tickAt(before.hour(), before.minute(), before.second());
        EXPECT_EQ(uhr.model().lbl_time.text, "23:59:59");
        uhr.setAlarmText("00:00:00");
        const int shown = workTimeShown;
        tickAt(c.local.hour(), c.local.minute(), c.local.second());
        EXPECT_EQ(uhr.model().lbl_time.text, "00:00:00");
        EXPECT_EQ(workTimeShown, shown + 1) << "the midnight alarm did not ring";
        EXPECT_EQ(uhr.alarmText(), "Wecker");
    }
}

TEST_F(ClockWindowTest, OffsetFieldTakesOnlyDigits) {
    Uhr& uhr = start();
    uhr.ensurePanel();
    uhr.txtWorldtime->setText("");
    QTest::keyClicks(uhr.txtWorldtime, "-5a3");
    EXPECT_EQ(uhr.txtWorldtime->text(), "53");
    QTest::keyClick(uhr.txtWorldtime, Qt::Key_Backspace);
    EXPECT_EQ(uhr.txtWorldtime->text(), "53");
    // keys that type no character pass: Delete deletes, the arrows move, Tab leaves the field
    uhr.txtWorldtime->setCursorPosition(0);
    QTest::keyClick(uhr.txtWorldtime, Qt::Key_Delete);
    EXPECT_EQ(uhr.txtWorldtime->text(), "3");
    QTest::keyClick(uhr.txtWorldtime, Qt::Key_End);
    EXPECT_EQ(uhr.txtWorldtime->cursorPosition(), 1);
    QTest::mousePress(&uhr, Qt::RightButton, {}, QPoint(20, 20)); // the panel opens
    QTest::mouseRelease(&uhr, Qt::RightButton, {}, QPoint(20, 20));
    QApplication::setActiveWindow(&uhr);
    uhr.txtWorldtime->setFocus();
    ASSERT_TRUE(uhr.txtWorldtime->hasFocus());
    QTest::keyClick(uhr.txtWorldtime, Qt::Key_Tab);
    EXPECT_FALSE(uhr.txtWorldtime->hasFocus());
}

// The offset field's filter with the keys as Qt's X11 backend sends them (Delete "\x7f",
// Backspace "\b", Tab "\t", Enter "\r", the keypad's Enter "\r" with the keypad modifier,
// Escape "\x1b"; measured under Xvfb with xdotool) and as other platforms send them, without a
// text: the keys that type no character in this field pass, the others are dropped.
TEST_F(ClockWindowTest, OffsetFieldKeysAsTheWindowSystemSendsThem) {
    struct Row {
        const char* name;
        Qt::Key key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        const char* field; // after the key, from "53" with the cursor after the 5
        bool leaves;       // the focus leaves the field
        bool closes;       // the panel closes
    };
    const Row rows[] = {
        {"Delete as X11 sends it", Qt::Key_Delete, "\x7f", {}, "5", false, false},
        {"Delete without text", Qt::Key_Delete, "", {}, "5", false, false},
        {"Backspace as X11 sends it", Qt::Key_Backspace, "\b", {}, "53", false, false},
        {"Enter as X11 sends it", Qt::Key_Return, "\r", {}, "53", false, false},
        {"keypad Enter as X11 sends it", Qt::Key_Enter, "\r", Qt::KeypadModifier, "53", false,
         false},
        {"Tab as X11 sends it", Qt::Key_Tab, "\t", {}, "53", true, false},
        {"Tab without text", Qt::Key_Tab, "", {}, "53", true, false},
        {"Shift+Tab", Qt::Key_Backtab, "", Qt::ShiftModifier, "53", true, false},
        {"Escape as X11 sends it", Qt::Key_Escape, "\x1b", {}, "53", true, true},
        {"Escape without text", Qt::Key_Escape, "", {}, "53", true, true},
    };
    Uhr& uhr = start();
    uhr.show();
    QApplication::setActiveWindow(&uhr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTest::mousePress(&uhr, Qt::RightButton, {}, QPoint(20, 20)); // the panel opens
        QTest::mouseRelease(&uhr, Qt::RightButton, {}, QPoint(20, 20));
        uhr.txtStadt->setEditText("");
        uhr.txtWorldtime->setText("53");
        uhr.txtWorldtime->setCursorPosition(1);
        uhr.txtWorldtime->setFocus();
        ASSERT_TRUE(uhr.txtWorldtime->hasFocus());
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, QString::fromLatin1(row.text));
        QApplication::sendEvent(uhr.txtWorldtime, &press);
        EXPECT_EQ(uhr.txtWorldtime->text(), row.field);
        EXPECT_EQ(uhr.txtWorldtime->hasFocus(), !row.leaves);
        EXPECT_EQ(uhr.Frame1->isVisible(), !row.closes);
    }
}

TEST_F(ClockWindowTest, Alarm) {
    struct Step {
        int h, m, s;
        bool rings;
    };
    struct Case {
        const char* name;
        const char* offset;
        bool digitalOff;
        std::vector<Step> ticks;
    } cases[] = {
        {"-6 rings at 13:00 for 07:00", "-6", false, {{12, 59, 59, false}, {13, 0, 0, true}}},
        {"rings with the display off", "0", true, {{6, 59, 59, false}, {7, 0, 0, true}}},
        {"a skipped second still rings", "0", false, {{6, 59, 59, false}, {7, 0, 1, true}}},
        {"rings once", "0", false, {{6, 59, 59, false}, {7, 0, 0, true}, {7, 0, 1, false}}},
        {"time already past waits", "0", false, {{7, 30, 0, false}, {7, 30, 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Uhr& uhr = start();
        uhr.ensurePanel();
        workTimeShown = 0;
        uhr.txtWorldtime->setText(c.offset);
        if (c.digitalOff) {
            uhr.cmd_ais_Click();
        }
        bool first = true;
        for (const Step& t : c.ticks) {
            if (first) {
                tickAt(t.h, t.m, t.s);
                uhr.setAlarmText("07:00:00");
                first = false;
                continue;
            }
            const QPoint place = uhr.pos();
            const int shownBefore = workTimeShown;
            tickAt(t.h, t.m, t.s);
            SCOPED_TRACE(QTime(t.h, t.m, t.s).toString().toStdString());
            EXPECT_EQ(workTimeShown - shownBefore, t.rings ? 1 : 0);
            EXPECT_EQ(uhr.Wecker->currentText(), workTimeShown > 0 ? "Wecker" : "07:00:00");
            EXPECT_EQ(uhr.pos(), place); // the shake ends where it started
        }
    }
}

// An alarm that opens the time sheet: the sheet's load writes its leaving time into the alarm
// box, and the reset comes after it, so after the ring the box reads "Wecker". Once the sheet is
// open, a later ring only brings it forward and the box reads "Wecker" again.
TEST_F(ClockWindowTest, AfterAnAlarmThatOpensTheTimeSheetTheBoxReadsWecker) {
    preset(UhrKey::chkArb_Value, "0");
    bool sheetOpen = false;
    std::vector<QString> rang;
    Uhr::Callbacks callbacks;
    callbacks.unloadAllForms = [] {};
    callbacks.showWorkTime = [this, &sheetOpen] {
        if (!sheetOpen) {
            sheetOpen = true; // the sheet's load sets the alarm from its leaving time
            clock->setLeavingAlarm("7:7:00", "7:7");
        }
    };
    callbacks.alarmRang = [&rang](const QString& alarm, const QString&) { rang.push_back(alarm); };
    clock = std::make_unique<Uhr>(world.services, *settings, callbacks);
    clock->setShakeInterval(0);
    clock->Form_Load();
    clock->Zeitgeber.stop();
    ASSERT_FALSE(sheetOpen);
    clock->ensurePanel();
    for (const char* alarm : {"10:00:00", "11:00:00"}) {
        SCOPED_TRACE(alarm);
        tickAt(QTime::fromString(alarm).addSecs(-1).hour(), 59, 59);
        clock->setAlarmText(alarm);
        tickAt(QTime::fromString(alarm).hour(), 0, 0);
        EXPECT_TRUE(sheetOpen);
        EXPECT_EQ(clock->alarmText(), "Wecker");
        EXPECT_EQ(clock->Wecker->currentText(), "Wecker");
        ASSERT_FALSE(rang.empty());
        EXPECT_EQ(rang.back(), alarm);
    }
}

// The ringing alarm is also handed on for the desktop's notification, after the shake, the time
// sheet and the reset, with the leaving time when the time sheet set the alarm. Without anyone
// to hand it to the alarm rings as before.
TEST_F(ClockWindowTest, TheRingingAlarmIsHandedOnForTheNotification) {
    std::vector<std::pair<QString, QString>> rang;
    std::vector<QString> order;
    Uhr::Callbacks callbacks;
    callbacks.showWorkTime = [&] { order.push_back(QStringLiteral("time sheet")); };
    callbacks.unloadAllForms = [] {};
    callbacks.alarmRang = [&](const QString& alarm, const QString& leaving) {
        order.push_back(QStringLiteral("notification"));
        rang.emplace_back(alarm, leaving);
    };
    clock = std::make_unique<Uhr>(world.services, *settings, callbacks);
    clock->setShakeInterval(0);
    clock->Form_Load();
    clock->Zeitgeber.stop();
    order.clear();

    tickAt(16, 29, 59);
    clock->setLeavingAlarm(QStringLiteral("16:30:00"), QStringLiteral("16:30"));
    tickAt(16, 30, 0);
    ASSERT_EQ(rang.size(), 1U);
    EXPECT_EQ(rang[0], std::pair(QStringLiteral("16:30:00"), QStringLiteral("16:30")));
    EXPECT_EQ(order, (std::vector<QString>{"time sheet", "notification"}));
    EXPECT_EQ(clock->alarmText(), "Wecker");

    clock->setAlarmText(QStringLiteral("16:31:00")); // chosen in the panel
    tickAt(16, 31, 0);
    ASSERT_EQ(rang.size(), 2U);
    EXPECT_EQ(rang[1], std::pair(QStringLiteral("16:31:00"), QString()));

    Uhr& plain = start(); // no one to hand it to
    plain.setShakeInterval(0);
    const int shownBefore = workTimeShown;
    tickAt(16, 31, 59);
    plain.setAlarmText(QStringLiteral("16:32:00"));
    tickAt(16, 32, 0);
    EXPECT_EQ(workTimeShown, shownBefore + 1);
    EXPECT_EQ(plain.alarmText(), "Wecker");
}

TEST_F(ClockWindowTest, AnOffsetChangeRingsNothing) {
    Uhr& uhr = start();
    uhr.ensurePanel();
    workTimeShown = 0;
    tickAt(8, 0, 0);
    uhr.setAlarmText("09:30:00");
    uhr.txtWorldtime->setText("2"); // the shifted time jumps from 08:00 to 10:00
    tickAt(8, 0, 1);
    EXPECT_EQ(workTimeShown, 0);
    EXPECT_EQ(uhr.Wecker->currentText(), "09:30:00");
}

TEST_F(ClockWindowTest, ShakeIsSpreadOutAndEndsInPlace) {
    Uhr& uhr = start();
    uhr.setShakeInterval(1);
    const QPoint origin = uhr.pos();
    uhr.boing();
    EXPECT_TRUE(uhr.isShaking());
    QSet<int> tops;
    for (int i = 0; i < 5000 && uhr.isShaking(); ++i) {
        QTest::qWait(1);
        tops.insert(uhr.y());
    }
    EXPECT_FALSE(uhr.isShaking());
    EXPECT_GT(tops.size(), 1); // it did move meanwhile
    EXPECT_EQ(uhr.pos(), origin);
}

TEST_F(ClockWindowTest, EnterInTheSizeField) {
    struct Case {
        const char* name;
        const char* typed;
        const char* field;
        int side;
        bool panelCloses;
    } cases[] = {
        {"below 1000", "500", "1005", 1005, true},
        {"above 9999: the largest whole pixels below", "12000", "9990", 9990, true},
        {"whole pixels", "1234", "1230", 1230, true},
        {"no number keeps the height", "abc", "2220", 2220, true},
        {"empty does nothing", "", "", 2220, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preset(UhrKey::txtHeight, QStringLiteral("2220")); // the size the last case saved is gone
        Uhr& uhr = start();
        uhr.ensurePanel();
        uhr.Frame1->show();
        uhr.txtHeight->setText(c.typed);
        QTest::keyClick(uhr.txtHeight, Qt::Key_Return);
        EXPECT_EQ(uhr.txtHeight->text(), c.field);
        EXPECT_EQ(uhr.Height(), c.side);
        EXPECT_EQ(uhr.Width(), c.side);
        EXPECT_EQ(uhr.Frame1->isVisible(), !c.panelCloses);
        if (c.panelCloses) {
            const int px = c.side / 15;
            EXPECT_EQ(uhr.mask(), QRegion(0, 0, px, px, QRegion::Ellipse));
        }
    }
}

TEST_F(ClockWindowTest, FaceChoiceIsStoredAtOnce) {
    Uhr& uhr = start();
    uhr.Combo1_Click(7);
    EXPECT_EQ(uhr.currentFace(), 7);
    EXPECT_EQ(uhr.lbl_TYPE, "7");
    EXPECT_EQ(stored(UhrKey::lbl_TYPE), "7");
}

TEST_F(ClockWindowTest, DigitalDisplayToggledTwice) {
    Uhr& uhr = start();
    uhr.cmd_ais_Click();
    EXPECT_FALSE(uhr.model().lbl_time.visible);
    EXPECT_FALSE(uhr.model().lbl_date.visible);
    EXPECT_EQ(uhr.cmd_ais->text(), "Digitalanzeigen an");
    EXPECT_EQ(uhr.Digi, "OFF");
    uhr.cmd_ais_Click();
    EXPECT_TRUE(uhr.model().lbl_time.visible);
    EXPECT_EQ(uhr.cmd_ais->text(), "Digitalanzeigen aus");
    EXPECT_EQ(uhr.Digi, "ON");
    EXPECT_EQ(stored(UhrKey::Digi), "ON"); // only the unload stores it
}

TEST_F(ClockWindowTest, TopmostFollowsTheCheckBox) {
    Uhr& uhr = start();
    uhr.ensurePanel();
    uhr.Check1->setChecked(false);
    uhr.Check1_Click();
    EXPECT_FALSE(uhr.isTopmost());
    EXPECT_EQ(stored(UhrKey::Check1_Value), "0");
    uhr.Check1->setChecked(true);
    uhr.Check1_Click();
    EXPECT_TRUE(uhr.isTopmost());
    EXPECT_EQ(stored(UhrKey::Check1_Value), "1");
}

// A clock whose panel is never opened keeps what the start-up read, lets the time sheet fetch
// it, and stores it unchanged; the panel made later shows the same state.
TEST_F(ClockWindowTest, StateWithoutThePanelIsKeptAndShownByItLater) {
    preset(UhrKey::Check1_Value, "0");
    preset(UhrKey::chkArb_Value, "0");
    preset(UhrKey::Digi, "OFF");
    preset(UhrKey::txtWorldtime, "3");
    preset(UhrKey::txtStadt, "Bonn"); // no zone of the list: the offset stays
    preset(UhrKey::txtHeight, "3000");
    Uhr& uhr = start();
    tickAt(10, 0, 0);
    EXPECT_EQ(uhr.model().lbl_time.text, "13:00:00");
    EXPECT_FALSE(uhr.isTopmost());
    uhr.setAlarmText("13:00:01");
    tickAt(10, 0, 1);
    EXPECT_EQ(uhr.alarmText(), "Wecker");
    EXPECT_EQ(workTimeShown, 1);
    uhr.closeIt(); // the time sheet fetching the clock
    EXPECT_EQ(uhr.Height(), 3000);
    EXPECT_EQ(uhr.sizeText(), "3000");
    EXPECT_EQ(uhr.Frame1, nullptr);

    uhr.ensurePanel();
    EXPECT_FALSE(uhr.Frame1->isVisible());
    EXPECT_FALSE(uhr.Check1->isChecked());
    EXPECT_FALSE(uhr.chkArb->isChecked());
    EXPECT_EQ(uhr.cmd_ais->text(), "Digitalanzeigen an");
    EXPECT_EQ(uhr.txtWorldtime->text(), "3");
    EXPECT_EQ(uhr.txtStadt->currentText(), "Bonn");
    EXPECT_EQ(uhr.txtHeight->text(), "3000");
    EXPECT_EQ(uhr.Wecker->currentText(), "Wecker");

    const Uhr::Callbacks none;
    SettingsStore other(world.config.path());
    {
        Uhr unopened(world.services, other, none);
        unopened.Form_Load();
        unopened.close();
    }
    const std::pair<UhrKey, const char*> expected[] = {
        {UhrKey::Check1_Value, "0"}, {UhrKey::chkArb_Value, "0"}, {UhrKey::Digi, "OFF"},
        {UhrKey::txtWorldtime, "3"}, {UhrKey::txtStadt, "Bonn"},  {UhrKey::txtHeight, "3000"},
    };
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(stored(key), text);
    }
}

TEST_F(ClockWindowTest, UnloadWritesTheSevenKeys) {
    Uhr& uhr = start();
    uhr.ensurePanel();
    uhr.Combo1_Click(9);
    uhr.cmd_ais_Click();
    uhr.txtWorldtime->setText("3");
    uhr.txtStadt->setEditText("Abu Dhabi");
    uhr.txtHeight->setText("50"); // typed without Enter
    uhr.chkArb->setChecked(false);
    uhr.close();
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(stored(UhrKey::Digi), "OFF");
    EXPECT_EQ(stored(UhrKey::lbl_TYPE), "9");
    EXPECT_EQ(stored(UhrKey::Check1_Value), "1");
    EXPECT_EQ(stored(UhrKey::chkArb_Value), "0");
    EXPECT_EQ(stored(UhrKey::txtWorldtime), "3");
    EXPECT_EQ(stored(UhrKey::txtStadt), "Abu Dhabi");
    EXPECT_EQ(stored(UhrKey::txtHeight), "50");
    EXPECT_TRUE(world.messages.shown.empty());
}

// Second after second the window repaints only what changed, straight into its backing store;
// what is on the screen must stay the whole picture: no trail of an old hand or digit, nothing
// missing, across a minute, an hour and midnight.
TEST_F(ClockWindowTest, TickAfterTickTheScreenShowsTheWholePicture) {
    Uhr& uhr = start();
    QCoreApplication::processEvents();
    const struct {
        int h, m, s;
    } ticks[] = {{10, 20, 33}, {10, 20, 34}, {10, 20, 35}, {10, 20, 59}, {10, 21, 0},
                 {10, 59, 59}, {11, 0, 0},   {23, 59, 59}, {0, 0, 0},    {0, 0, 1}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(std::to_string(t.h) + ":" + std::to_string(t.m) + ":" + std::to_string(t.s));
        tickAt(t.h, t.m, t.s);
        QCoreApplication::processEvents();
        const QImage shown =
            uhr.screen()->grabWindow(uhr.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = uhr.renderFrame();
        ASSERT_EQ(shown.size(), whole.size());
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                differing += shown.pixel(x, y) != whole.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// Each of the twelve faces shows its own picture: most of the dial differs from the bare window
// colour, and no two faces give the same frame.
TEST_F(ClockWindowTest, EveryFaceShowsItsOwnPicture) {
    Uhr& uhr = start();
    uhr.ensurePanel();
    tickAt(10, 8, 37);
    const QRgb bare = uhr.palette().color(QPalette::Window).rgb();
    std::vector<QImage> frames;
    for (int face = 0; face < 12; ++face) {
        SCOPED_TRACE(face);
        uhr.Combo1_Click(face);
        ASSERT_EQ(uhr.currentFace(), face);
        const QImage frame = uhr.renderFrame();
        int painted = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                painted += frame.pixel(x, y) != bare;
            }
        }
        EXPECT_GT(painted, frame.width() * frame.height() / 2) << "a bare dial";
        for (std::size_t other = 0; other < frames.size(); ++other) {
            EXPECT_NE(frame, frames[other]) << "the same picture as face " << other;
        }
        frames.push_back(frame);
    }
}

TEST_F(ClockWindowTest, FrameShowsHandsOverTheFace) {
    Uhr& uhr = start();
    tickAt(3, 0, 30);
    const QImage frame = uhr.renderFrame();
    ASSERT_FALSE(frame.isNull());
    // the second hand points straight down at half a minute: red pixels below the centre
    const QColor below = frame.pixelColor(74, 120);
    EXPECT_GT(below.red(), 200);
    EXPECT_LT(below.green(), 80);
    // the hour mark at twelve is light grey
    EXPECT_EQ(frame.pixelColor(74, 4), QColor(192, 192, 192));
}

TEST_F(ClockWindowTest, UnloadWritesTheKeysInItsOrder) {
    start().close();
    QFile file(world.config.path() + "/VB and VBA Program Settings/uhr.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList names;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains('=')) {
            names << QString::fromUtf8(line.left(line.indexOf('=')));
        }
    }
    const QStringList order{"Digi",         "lbl_TYPE", "Check1.Value", "chkArb.Value",
                            "txtWorldtime", "txtStadt", "txtHeight"};
    EXPECT_EQ(names, order);
}

TEST_F(ClockWindowTest, FailedSaveAtUnloadIsReportedAndTheProgramEnds) {
    Uhr& uhr = start();
    // a folder where the settings file belongs: the save cannot replace it
    ASSERT_TRUE(QDir().mkpath(world.config.path() + "/VB and VBA Program Settings/uhr.ini"));
    uhr.close();
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].title, "Uhr");
    EXPECT_TRUE(world.messages.shown[0].text.startsWith(
        "Einstellungen konnten nicht gespeichert werden: "));
    EXPECT_GT(world.messages.shown[0].text.size(),
              QString("Einstellungen konnten nicht gespeichert werden: ").size());
    EXPECT_EQ(unloaded, 1);
}

// Also run at fractional scales (QT_SCALE_FACTOR), where a device pixel is no logical one.
class ClockOutlineTest : public ClockWindowTest {};

// Every device pixel the round outline lets through shows the face picture, and none beyond the
// circle is let through, at the size asked for and at one a window manager forced on the fixed
// size (one that sizes in steps of two device pixels at 1.75 would make 259 into 258, 147
// logical pixels).
TEST_F(ClockOutlineTest, EveryDevicePixelInsideTheOutlineShowsTheFace) {
    Uhr& uhr = start();
    tickAt(10, 8, 37);
    const struct {
        const char* what;
        int side;
    } sizes[] = {
        {"the size asked for", 148},
        {"a pixel less from the window manager", 147},
        {"a pixel more from the window manager", 149},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.what);
        if (uhr.width() != s.side) {
            // through the window system, as the window manager's resize arrives: the widget's
            // own size is fixed
            uhr.windowHandle()->resize(s.side, s.side);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(uhr.size(), QSize(s.side, s.side));
        const qreal ratio = uhr.devicePixelRatioF();
        // What the window holds, in device pixels (a grab of the screen gives logical ones).
        QPaintDevice* held = uhr.backingStore()->paintDevice();
        ASSERT_EQ(held->devType(), QInternal::Image);
        const QImage shown = static_cast<QImage*>(held)->convertToFormat(QImage::Format_RGB32);
        const QImage face = uhr.renderFrame();
        ASSERT_EQ(shown.size(), face.size());
        // The outline in device pixels, scaled as Qt hands it to the window system.
        const QRegion outline = QTransform::fromScale(ratio, ratio).map(uhr.mask());
        ASSERT_FALSE(outline.isEmpty());
        int outside = 0;
        int differing = 0;
        for (const QRect& part : outline) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    if (!face.rect().contains(x, y)) {
                        ++outside;
                    } else {
                        differing += shown.pixel(x, y) != face.pixel(x, y);
                    }
                }
            }
        }
        EXPECT_EQ(outside, 0) << "device pixels inside the outline that no picture paints";
        EXPECT_EQ(differing, 0);
        // Beyond the circle nothing is let through, the corners are cut off: the outline is cut
        // in logical pixels, so its edge may reach two of them further out.
        const double radius = s.side * ratio / 2;
        int beyond = 0;
        for (const QRect& part : outline) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    beyond += std::hypot(x + 0.5 - radius, y + 0.5 - radius) > radius + 2 * ratio;
                }
            }
        }
        EXPECT_EQ(beyond, 0) << "device pixels beyond the circle inside the outline";
    }
}

TEST_F(ClockWindowTest, APlaceOnNoScreenComesBackOntoIt) {
    struct Case {
        const char* name;
        const char* left;
        const char* top;
    } cases[] = {
        {"far right and below", "99000", "99000"},
        {"far left and above", "-50000", "-50000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preset(UhrKey::uhrLeft, c.left);
        preset(UhrKey::uhrTOP, c.top);
        const QRect window = start().geometry();
        EXPECT_TRUE(world.screen.contains(window)) << window.x() << "," << window.y();
    }
    // a place that is partly on the screen stays where it is
    preset(UhrKey::uhrLeft, "18000");
    preset(UhrKey::uhrTOP, "1500");
    EXPECT_EQ(start().Left(), 18000);
}

TEST_F(ClockWindowTest, TimerFiresJustAfterTheNextFullSecond) {
    Uhr& uhr = start();
    for (int msec : {0, 300, 999}) {
        SCOPED_TRACE(msec);
        world.setTime(10, 0, 0, msec);
        // let the timer fire once; its tick re-arms it to the next full second
        uhr.Zeitgeber.start(0);
        QTest::qWait(30);
        EXPECT_TRUE(uhr.Zeitgeber.isSingleShot());
        EXPECT_TRUE(uhr.Zeitgeber.isActive());
        EXPECT_EQ(uhr.Zeitgeber.interval(), 1000 - msec + 2);
    }
}

} // namespace
} // namespace uhr
