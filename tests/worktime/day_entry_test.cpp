/*
 * Checks how a day is entered into the time sheet and what "calc" makes of it. Tests open the
 * window through the fixture, feed it key, mouse and wheel events or set its fields directly, then
 * read back field texts, the fake clock's alarm and the messages shown. Stored settings have to be
 * preset before open(), because loading reads them. The first half covers the four time boxes and
 * the alarm that follows the leaving time; the CalcTest half covers the balance, the weekday rows,
 * the refusal of bad input and the hint on the working time law.
 */
#include "tests/worktime/work_time_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace uhr::test {
namespace {

using DayEntryTest = WorkTimeTest;

// Runs the same rows over the four time boxes, then shows by contrast that the break field accepts
// letters, points and minus signs. The filter therefore belongs to the time boxes and not to the
// window.
TEST_F(DayEntryTest, TimeBoxesTakeOnlyDigitsCommaAndBackspace) {
    struct Case {
        const char* name;
        QString typed;
        QString before;
        QString after;
    };
    // Rejected characters are dropped one by one without touching what is there: a blank typed
    // after "1" leaves "1". The comma passes because it is the decimal sign here.
    const Case cases[] = {
        {"letter", "a", "", ""},
        {"point", ".", "", ""},
        {"minus", "-", "", ""},
        {"blank", " ", "1", "1"},
        {"digits and comma", "3,5", "", "3,5"},
    };
    frmZeit& w = open();
    w.show();
    for (QComboBox* box : {w.kommt_h, w.kommt_min, w.geht_h, w.geht_min}) {
        for (const Case& row : cases) {
            SCOPED_TRACE(testing::Message() << box->objectName().toStdString() << ": " << row.name);
            box->setEditText(row.before);
            QTest::keyClicks(box, row.typed);
            EXPECT_EQ(box->currentText(), row.after);
        }
        SCOPED_TRACE(box->objectName().toStdString());
        // Backspace passes; Enter and Escape are discarded like any other character.
        box->setEditText("35");
        // With the cursor at the end Backspace takes the 5 of "35". The Enter and Escape that
        // follow must leave the remaining "3" as it is.
        box->lineEdit()->end(false);
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->currentText(), "3");
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(box->currentText(), "3");
        // Keys that type nothing are left alone.
        QTest::keyClick(box, Qt::Key_Home);
        // Delete removes the "3" only if Home really moved the cursor in front of it, so the empty
        // text proves both keys at once.
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(box->currentText(), "");
    }
    // The other fields take anything.
    w.pause_min->clear();
    QTest::keyClicks(w.pause_min, "4a.-");
    EXPECT_EQ(w.pause_min->text(), "4a.-");
}

// The editing and focus keys as X11 sends them (Delete "\x7f", Backspace "\b", Tab "\t",
// Shift+Tab no text, Enter and keypad Enter "\r") and without a text: Delete and Backspace edit,
// Tab and Shift+Tab move on, Enter of either kind neither changes the text nor picks an item.
TEST_F(DayEntryTest, EditingAndFocusKeysInTheTimeBoxes) {
    // The outcomes differ by text and focus: with the cursor between the digits of "35", Delete
    // leaves "3" and Backspace leaves "5", so the two cannot be mistaken for each other.
    enum class Effect { DeletesAfter, DeletesBefore, FocusMoves, Nothing };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        Effect effect;
    } rows[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", Effect::DeletesAfter},
        {"Delete without text", Qt::Key_Delete, Qt::NoModifier, "", Effect::DeletesAfter},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", Effect::DeletesBefore},
        {"Backspace without text", Qt::Key_Backspace, Qt::NoModifier, "", Effect::DeletesBefore},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", Effect::FocusMoves},
        {"Tab without text", Qt::Key_Tab, Qt::NoModifier, "", Effect::FocusMoves},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", Effect::FocusMoves},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", Effect::Nothing},
        {"Enter without text", Qt::Key_Return, Qt::NoModifier, "", Effect::Nothing},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", Effect::Nothing},
        {"keypad Enter without text", Qt::Key_Enter, Qt::KeypadModifier, "", Effect::Nothing},
    };
    frmZeit& w = open();
    w.show();
    // Focus checks need an active window; without one focusWidget() would not report the box.
    QApplication::setActiveWindow(&w);
    for (QComboBox* box : {w.kommt_h, w.kommt_min, w.geht_h, w.geht_min}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << box->objectName().toStdString() << ": " << row.name);
            // Set again for each row, since the Tab rows before it have moved the focus away.
            box->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), box);
            box->setEditText("12"); // "12" is an item of every box
            // Drops an item picked in an earlier row, so that the later check for -1 means
            // something. On an editable box this also empties the text, which is why "35" is set
            // after it.
            box->setCurrentIndex(-1);
            box->setEditText("35");
            box->lineEdit()->setCursorPosition(1); // between the digits
            QWidget* target = QApplication::focusWidget();
            // Sent as a raw key event so that the row decides the text. The same key can then be
            // tried with its control character and with no text at all.
            QTest::sendKeyEvent(QTest::Press, target, row.key, row.text, row.modifiers);
            QTest::sendKeyEvent(QTest::Release, target, row.key, row.text, row.modifiers);
            switch (row.effect) {
            case Effect::DeletesAfter:
                EXPECT_EQ(box->currentText(), "3");
                break;
            case Effect::DeletesBefore:
                EXPECT_EQ(box->currentText(), "5");
                break;
            case Effect::FocusMoves:
                EXPECT_EQ(box->currentText(), "35");
                // Which field comes next is left open; it is enough that the box has lost the
                // focus.
                EXPECT_NE(QApplication::focusWidget(), box);
                break;
            case Effect::Nothing:
                EXPECT_EQ(box->currentText(), "35");
                // The text alone would not show a picked item reliably, so the index is checked as
                // well: it was set to -1 and has to stay there.
                EXPECT_EQ(box->currentIndex(), -1) << "an item was picked";
                EXPECT_EQ(QApplication::focusWidget(), box);
                break;
            }
        }
    }
}

// Calls the static rule directly with character codes, with no window needed. Key presses in the
// tests above show that the boxes apply it.
TEST_F(DayEntryTest, TheKeyFilterRule) {
    struct Case {
        const char* name;
        char16_t code;
        bool passes;
    };
    // The slash (47) and the colon (58) are the direct neighbours of "0" (48) and "9" (57), so
    // they catch a digit range that is one too wide. Codes 3, 13 and 22 are control characters,
    // and of those tried here backspace (8) alone passes.
    const Case cases[] = {
        {"zero", u'0', true},   {"nine", u'9', true},    {"comma", u',', true},
        {"backspace", 8, true}, {"slash", u'/', false},  {"colon", u':', false},
        {"point", u'.', false}, {"enter", 13, false},    {"copy", 3, false},
        {"paste", 22, false},   {"umlaut", u'ä', false}, {"minus", u'-', false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(frmZeit::TimeKeyPasses(row.code), row.passes);
    }
}

// The window is opened at 07:05:09 and clicked at 11:48:30. The expected 07 and 05 show that the
// time is taken at opening and kept, with leading zeros and without the seconds.
TEST_F(DayEntryTest, KommtGivesTheLoadTimeHoweverLateTheClick) {
    world.setTime(7, 5, 9);
    frmZeit& w = open();
    w.show();
    world.setTime(11, 48, 30);
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    EXPECT_EQ(w.kommt_h->currentText(), "07");
    EXPECT_EQ(w.kommt_min->currentText(), "05");
}

// The clock is moved on after opening, so 16 and 20 can only come from the moment of the click.
// The alarm gets ":00" for the seconds, not the 41 of the click.
TEST_F(DayEntryTest, GehtGivesTheTimeOfTheClickAndSetsTheAlarm) {
    frmZeit& w = open();
    w.show();
    world.setTime(16, 20, 41);
    QTest::mouseClick(w.Label2, Qt::LeftButton);
    EXPECT_EQ(w.geht_h->currentText(), "16");
    EXPECT_EQ(w.geht_min->currentText(), "20");
    EXPECT_EQ(clock.alarm, "16:20:00");
}

// The alarm text is the hour text, the minute text and "00" joined by colons, taken from the boxes
// as they stand. It is neither padded nor checked: an emptied minute gives "7::00".
TEST_F(DayEntryTest, AlarmFollowsTheLeavingTime) {
    // Both keys are stored before open(), so the first expectation covers the alarm set by
    // loading, before the user touches a box.
    preset(ZeitKey::geht_h, "16");
    preset(ZeitKey::geht_min, "30");
    frmZeit& w = open();
    EXPECT_EQ(clock.alarm, "16:30:00") << "after the load";

    // Imitates a choice from the list. setCurrentIndex() alone does not emit activated(), the
    // signal Qt sends for a user's choice, so it is emitted by hand. A missing item fails the
    // assertion and leaves the lambda, not the whole test.
    auto choose = [](QComboBox* box, const QString& item) {
        const int index = box->findText(item);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    struct Step {
        const char* name;
        std::function<void()> action;
        QString alarm;
    };
    // The steps build on one another and their order matters: 17 keeps the loaded 30, 7 keeps the
    // 45 chosen before it, and "05" is typed into the box that the step before has emptied.
    const Step steps[] = {
        {"choose 17 as the hour", [&] { choose(w.geht_h, "17"); }, "17:30:00"},
        {"choose 45 as the minute", [&] { choose(w.geht_min, "45"); }, "17:45:00"},
        {"an hour below ten has one digit", [&] { choose(w.geht_h, "7"); }, "7:45:00"},
        {"empty minutes", [&] { w.geht_min->setEditText(""); }, "7::00"},
        {"typed", [&] { QTest::keyClicks(w.geht_min, "05"); }, "7:05:00"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_EQ(clock.alarm, step.alarm);
    }
}

// What the user types into a time box is what the box holds: no completion from the items ("5"
// stays "5", not "50"), leaving the box keeps it, and a wheel turn over a closed box changes
// nothing, neither the box nor the alarm.
TEST_F(DayEntryTest, ATypedTimeStaysAsTypedAndTheWheelTurnsOnlyAnOpenList) {
    preset(ZeitKey::geht_h, "16");
    preset(ZeitKey::geht_min, "30");
    frmZeit& w = open();
    w.show();
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Digits with which longer items begin, so a completing box would show itself by turning the
    // one digit into two.
    const Case cases[] = {{"5", "5"}, {"1", "1"}, {"0", "0"}, {"2", "2"}};
    QApplication::setActiveWindow(&w); // as the window a user types into
    for (QComboBox* box : {w.kommt_h, w.kommt_min, w.geht_h, w.geht_min}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(box->objectName().toStdString() + " typed " + c.typed);
            box->setFocus();
            // Emptied through the line edit, so the digit typed next is the whole text of the box.
            box->lineEdit()->clear();
            QTest::keyClicks(box, c.typed);
            QTest::keyClick(w.pause_min, Qt::Key_Tab); // on to another field
            EXPECT_EQ(box->currentText(), c.kept);
        }
    }
    // The loop has left "2" in both leaving boxes, so the time is set anew. The minute 5 reaches
    // the alarm as "16:5:00", without a leading zero.
    w.geht_h->setEditText("16");
    w.geht_min->lineEdit()->clear();
    QTest::keyClicks(w.geht_min, "5");
    EXPECT_EQ(clock.alarm, "16:5:00");

    // One notch of the wheel (120 units of angle) towards the user, sent straight to the middle of
    // the box while its list is closed. A plain QComboBox would step to another item on this.
    auto turn = [](QComboBox* box) {
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &wheel);
    };
    turn(w.geht_h);
    EXPECT_EQ(w.geht_h->currentText(), "16");
    EXPECT_EQ(clock.alarm, "16:5:00");
}

// --- "calc" ---------------------------------------------------------------------------

class CalcTest : public WorkTimeTest {
protected:
    // The day 8:00 to 16:20 with 45 minutes of break against 7 hours: 0,58333 hours.
    void enterDay(frmZeit& w) {
        // The balance is leaving minus arrival minus break minus target, in hours: 16:20 - 8:00 =
        // 8,33333, less 0,75 is 7,58333, less 7 is 0,58333, which is 35 minutes.
        w.kommt_h->setEditText("8");
        w.kommt_min->setEditText("00");
        w.geht_h->setEditText("16");
        w.geht_min->setEditText("20");
        w.pause_min->setText("45");
        w.Arbeitszeit->setText("7");
    }
    // Stores the balances of Monday (index 0) to Friday (index 4). Call it before open() and with
    // at least five entries, as the index is not checked.
    void presetWeek(const QStringList& days) {
        for (int i = 0; i < 5; ++i) {
            preset(txtWocheKey(i), days[i]);
        }
    }
    // The texts and not the numbers are compared, so a change in the number of digits or in the
    // decimal sign fails a test too.
    static QStringList hours(const frmZeit& w) {
        QStringList texts;
        for (const QLineEdit* day : w.txt_woche) {
            texts << day->text();
        }
        return texts;
    }
    static QStringList minutes(const frmZeit& w) {
        QStringList texts;
        for (const QLabel* day : w.lbl_Minuten) {
            texts << day->text();
        }
        return texts;
    }
};

TEST_F(CalcTest, FilesUnderTodaysRow) {
    struct Case {
        const char* name;
        QDate date;
        int row;
    };
    const Case cases[] = {
        {"Wednesday", QDate(2026, 12, 23), 2},
        {"Friday", QDate(2026, 12, 25), 4},
        {"Saturday files under Monday", QDate(2026, 12, 26), 0},
        {"Sunday files under Monday", QDate(2026, 12, 27), 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The date and the week are set before open() in each round, so a result filed by the
        // round before cannot carry over into this one.
        setToday(row.date);
        presetWeek({"1", "2", "3", "4", "5"});
        frmZeit& w = open();
        enterDay(w);
        QTest::mouseClick(w.cmd_calc, Qt::LeftButton);
        // Starts from the preset week and replaces one row, so the comparison also proves that the
        // other four days were left alone.
        QStringList expected{"1", "2", "3", "4", "5"};
        expected[row.row] = "0,583333333333333";
        EXPECT_EQ(hours(w), expected);
        EXPECT_EQ(w.lbl_Minuten[static_cast<std::size_t>(row.row)]->text(), "35");
        EXPECT_TRUE(world.messages.shown.empty());
        window.reset();
    }
}

// Filing overwrites the day's row and does not add to it: after 0,58333 and then 1,58333 the row
// holds 1,58333, not 2,16667.
TEST_F(CalcTest, TheSecondCalcOfADayReplacesTheFirst) {
    frmZeit& w = open(); // a Wednesday
    enterDay(w);
    w.cmd_calc_Click();
    EXPECT_EQ(w.txt_woche[2]->text(), "0,583333333333333");
    // Leaving later: 8:00 to 17:20, one hour more.
    w.geht_h->setEditText("17");
    w.cmd_calc_Click();
    EXPECT_EQ(w.txt_woche[2]->text(), "1,58333333333333");
    EXPECT_EQ(w.lbl_Minuten[2]->text(), "94,9999999999998"); // from the 15 digits of the hours
    // The total is built anew from the rows as well: 1,58333 for Wednesday and 4 hours in the
    // others. Had the first result stayed in it, it would read 6,17.
    EXPECT_EQ(w.gesamt->text(), "5,58");
}

// A week with one negative day: 1 + 0,58333 - 0,25 = 1,33333 hours, or 60 + 35 - 15 = 80 minutes.
TEST_F(CalcTest, TheWorkedExample) {
    setToday(QDate(2026, 12, 22)); // a Tuesday
    presetWeek({"1", "0", "-0,25", "0", "0"});
    frmZeit& w = open();
    enterDay(w);
    w.cmd_calc_Click();
    EXPECT_EQ(w.diff_h->text(), "0,583333333333333");
    EXPECT_EQ(hours(w), (QStringList{"1", "0,583333333333333", "-0,25", "0", "0"}));
    EXPECT_EQ(minutes(w), (QStringList{"60", "35", "-15", "0", "0"}));
    EXPECT_EQ(w.gesamt->text(), "1,33");
    // The minutes do not come from the rounded text of the total: 1,33 times 60 would be 79,8.
    EXPECT_EQ(w.lbl_gesamtmin->text(), "80");
    EXPECT_EQ(w.gesamt->palette().color(QPalette::Text), frmZeit::windowTextColour());
}

// The week is zero apart from today, so the total equals the day's balance and the three coloured
// fields change sign together.
TEST_F(CalcTest, NegativeBalancesTurnRed) {
    presetWeek({"0", "0", "0", "0", "0"});
    frmZeit& w = open();
    // A night shift: 22:00 to 6:00 reads as minus 16 hours worked.
    w.kommt_h->setEditText("22");
    w.kommt_min->setEditText("00");
    w.geht_h->setEditText("6");
    w.geht_min->setEditText("00");
    w.pause_min->setText("0");
    w.Arbeitszeit->setText("8");
    w.cmd_calc_Click();
    // 6 - 22 = -16 hours, no break, less the target of 8 gives -24, and times 60 gives -1440
    // minutes. A leaving time before the arrival is not moved to the next day.
    EXPECT_EQ(w.diff_h->text(), "-24");
    EXPECT_EQ(w.txt_woche[2]->text(), "-24");
    EXPECT_EQ(w.lbl_Minuten[2]->text(), "-1440");
    for (const QLineEdit* field : {w.diff_h, w.txt_woche[2], w.gesamt}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_EQ(field->palette().color(QPalette::Text), QColor(255, 0, 0));
    }
    // Back to a positive day: the colours return to normal.
    enterDay(w);
    w.cmd_calc_Click();
    for (const QLineEdit* field : {w.diff_h, w.txt_woche[2], w.gesamt}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_EQ(field->palette().color(QPalette::Text), frmZeit::windowTextColour());
    }
}

// One bad field stops the whole calculation: a message names the field and its text, and neither
// the balance nor the rows nor the total change.
TEST_F(CalcTest, AFieldThatIsNoNumberFilesNothingAndSaysWhich) {
    struct Case {
        const char* name;
        std::function<void(frmZeit&)> spoil;
        QString message;
    };
    // An emptied field counts as no number, not as zero. Friday is read although today is a
    // Wednesday, because the total needs the whole week. The last row is 3 followed by 307 zeros:
    // 3e307 still fits a double, whose limit is about 1,8e308, but sixty times that does not,
    // hence the different message.
    const Case cases[] = {
        {"arrival hour", [](frmZeit& w) { w.kommt_h->setEditText("7,,5"); },
         "Der Wert \"7,,5\" im Feld kommt [h] ist keine Zahl."},
        {"arrival minute emptied", [](frmZeit& w) { w.kommt_min->setEditText(""); },
         "Der Wert \"\" im Feld kommt [min] ist keine Zahl."},
        {"leaving hour", [](frmZeit& w) { w.geht_h->setEditText(","); },
         "Der Wert \",\" im Feld geht [h] ist keine Zahl."},
        {"leaving minute", [](frmZeit& w) { w.geht_min->setEditText("2,0,"); },
         "Der Wert \"2,0,\" im Feld geht [min] ist keine Zahl."},
        {"break", [](frmZeit& w) { w.pause_min->setText("abc"); },
         "Der Wert \"abc\" im Feld Pause [min] ist keine Zahl."},
        {"target", [](frmZeit& w) { w.Arbeitszeit->setText("7h"); },
         "Der Wert \"7h\" im Feld Arbeitszeit [h] ist keine Zahl."},
        {"Friday's balance", [](frmZeit& w) { w.txt_woche[4]->setText("frei"); },
         "Der Wert \"frei\" im Feld Freitag [h] ist keine Zahl."},
        {"a leaving hour too large",
         [](frmZeit& w) { w.geht_h->setEditText("3" + QString(307, u'0')); },
         "Der Wert \"3" + QString(307, u'0') + "\" im Feld geht [h] ist zu groß."},
    };
    presetWeek({"1", "2", "3", "4", "5"});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        frmZeit& w = open();
        enterDay(w);
        row.spoil(w);
        // Taken after the spoiling, since the bad text may itself stand in one of the rows and has
        // to be still there afterwards.
        const QStringList hoursBefore = hours(w);
        const QStringList minutesBefore = minutes(w);
        const QString totalBefore = w.gesamt->text();
        const QString balanceBefore = w.diff_h->text();
        w.cmd_calc_Click();
        const auto shown = takeMessages();
        // Fatal on purpose: the next lines read shown[0], which does not exist if no message came.
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].title, "Uhr");
        EXPECT_EQ(shown[0].text, row.message);
        EXPECT_EQ(hours(w), hoursBefore);
        EXPECT_EQ(minutes(w), minutesBefore);
        EXPECT_EQ(w.gesamt->text(), totalBefore);
        EXPECT_EQ(w.diff_h->text(), balanceBefore);
        window.reset();
    }
}

// After "calc", every rule of the law the day breaks is told in the hint line below the table;
// the help line keeps what it said, and a field that is no number only has its message.
TEST_F(CalcTest, TheLegalBreakHint) {
    const QString help = QStringLiteral("ein Hilfetext");
    const QString over6 = "Hinweis: Bei mehr als 6 Stunden Arbeit sind mindestens 30 Minuten Pause "
                          "vorgeschrieben (ArbZG § 4).";
    // Span less break gives 6 h 40, 9 h 10, 10 h 15, 11 h and 8 h for the first five rows. At 10 h
    // 15 the 45 minutes of break suffice, so the daily limit is told alone. At 11 h without a
    // break both rules are told under one "Hinweis:", the limit first, and of the break rules just
    // the stricter one.
    const struct {
        const char* name;
        const char *kommt_h, *kommt_min, *geht_h, *geht_min, *pause;
        QString hint;
    } rows[] = {
        {"over 6 hours with 20 minutes", "8", "00", "15", "00", "20", over6},
        {"over 9 hours with 30 minutes", "7", "00", "16", "40", "30",
         "Hinweis: Bei mehr als 9 Stunden Arbeit sind mindestens 45 Minuten Pause "
         "vorgeschrieben (ArbZG § 4)."},
        {"over 10 hours", "6", "00", "17", "00", "45",
         "Hinweis: Mehr als 10 Stunden Arbeit am Tag sind nicht erlaubt (ArbZG § 3)."},
        {"11 hours without a break", "7", "00", "18", "00", "0",
         "Hinweis: Mehr als 10 Stunden Arbeit am Tag sind nicht erlaubt (ArbZG § 3). Bei mehr "
         "als 9 Stunden Arbeit sind mindestens 45 Minuten Pause vorgeschrieben (ArbZG § 4)."},
        {"a day within the law", "8", "00", "16", "30", "30", ""},
        {"a break that is no number", "8", "00", "15", "00", "kurz", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        frmZeit& w = open();
        w.show();
        // A hint of an earlier calc does not outlast the next one.
        w.lblHinweis->setText(over6);
        w.kommt_h->setEditText(row.kommt_h);
        w.kommt_min->setEditText(row.kommt_min);
        w.geht_h->setEditText(row.geht_h);
        w.geht_min->setEditText(row.geht_min);
        w.pause_min->setText(row.pause);
        // Set a second time because the edits above have already cleared the hint. Without this
        // line the field would be empty before "calc", and the rows expecting no hint would prove
        // nothing about the old one being removed.
        w.lblHinweis->setText(over6);
        w.Erklaer->setText(help);
        QTest::mouseClick(w.cmd_calc, Qt::LeftButton);
        EXPECT_EQ(w.lblHinweis->text(), row.hint);
        EXPECT_EQ(w.Erklaer->text(), help);
        // The row with the unreadable break is the one that must bring a message; a legal hint
        // does not open a box.
        const bool noNumber = QString::fromLatin1(row.pause) == "kurz";
        EXPECT_EQ(takeMessages().size(), noNumber ? 1U : 0U);
        window.reset();
    }
}

// The hint stays while the pointer moves on, over "calc" and elsewhere, and goes when a field of
// the day changes, typed or set by "kommt-->" and "geht-->".
TEST_F(CalcTest, TheHintStaysUntilTheDayChanges) {
    // Covers the five fields of the day by typing, by setting the text and by index, and the two
    // labels that fill them in.
    const struct {
        const char* name;
        std::function<void(frmZeit&)> change;
    } rows[] = {
        {"arrival hour typed", [](frmZeit& w) { QTest::keyClick(w.kommt_h, Qt::Key_Backspace); }},
        {"arrival minute", [](frmZeit& w) { w.kommt_min->setEditText("15"); }},
        {"leaving hour chosen", [](frmZeit& w) { w.geht_h->setCurrentIndex(3); }},
        {"leaving minute", [](frmZeit& w) { w.geht_min->setEditText("45"); }},
        {"break typed", [](frmZeit& w) { QTest::keyClicks(w.pause_min, "5"); }},
        {"kommt-->", [](frmZeit& w) { QTest::mouseClick(w.Label1, Qt::LeftButton); }},
        {"geht-->", [](frmZeit& w) { QTest::mouseClick(w.Label2, Qt::LeftButton); }},
    };
    // 6:10 differs from the 7:00 and 18:00 entered below, so the clicks on "kommt-->" and
    // "geht-->" really change their boxes.
    world.setTime(6, 10, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        frmZeit& w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        w.kommt_h->setEditText("7");
        w.kommt_min->setEditText("00");
        w.geht_h->setEditText("18");
        w.geht_min->setEditText("00");
        w.pause_min->setText("0");
        QTest::mouseClick(w.cmd_calc, Qt::LeftButton);
        const QString hint = w.lblHinweis->text();
        // 7:00 to 18:00 without a break is 11 hours and breaks the law. Without a hint at this
        // point the final check for an empty line would pass for nothing.
        ASSERT_TRUE(hint.startsWith("Hinweis: ")) << hint.toStdString();

        // What writes the help line leaves the hint alone.
        QTest::mouseMove(w.cmd_calc, QPoint(12, 8));
        QTest::mouseMove(w.cmd_calc, QPoint(14, 8));
        QTest::mouseMove(&w, QPoint(3, Px(4800)));
        QTest::mouseMove(w.Ordner, QPoint(4, 4));
        // A weekday's balance and its text belong to the week and not to the day being entered, so
        // changing them keeps the hint.
        w.txt_woche[0]->setText("1");
        w.Text1[1]->setText("Messe");
        EXPECT_EQ(w.lblHinweis->text(), hint);

        w.kommt_h->setFocus();
        row.change(w);
        EXPECT_EQ(w.lblHinweis->text(), "");
        window.reset();
    }
}

} // namespace
} // namespace uhr::test
