// The day the user forgot to file, from the sheet: the right press on a weekday's name, the entry
// atop the menu of its hours, the Ja/Nein box, and the row filed as calc would have.
#include "tests/worktime/work_time_fixture.h"

#include "worktime/work_time_opener.h"

#include <QApplication>
#include <QTest>

namespace uhr::test {
namespace {

constexpr int At(int h, int m) {
    return h * 3600 + m * 60;
}

class FakeUnfiledDays : public UnfiledDayNotes {
public:
    DayNote note(int weekday) override {
        asked.push_back(weekday);
        return notes[static_cast<std::size_t>(weekday)];
    }
    void calcFiled(QDate loadDay) override { calcDays.push_back(loadDay); }
    void dayFiled(int weekday) override { filed.push_back(weekday); }

    std::array<DayNote, 5> notes{};
    std::vector<int> asked;
    std::vector<QDate> calcDays;
    std::vector<int> filed;
};

const UnfiledDay Tuesday{1, At(8, 2), At(17, 32), {"45", "7"}};
const QString TuesdayQuestion =
    QStringLiteral("Dienstag nicht eingetragen\nAm Rechner von 08:02 bis 17:32, Pause 45 Minuten: "
                   "Saldo 1,75 h\nEintragen?");

// Wednesday 6 January 2027, a week begun with Monday's hour; today's entry is the user's own.
class UnfiledDayEntryTest : public WorkTimeTest {
protected:
    UnfiledDayEntryTest() {
        world.services.unfiledDays = &notes;
        setToday(QDate(2027, 1, 6));
        world.setTime(8, 10, 0);
        const std::array<const char*, 5> week{"1", "0", "-0,25", "0", "0"};
        for (int i = 0; i < 5; ++i) {
            preset(txtWocheKey(i), QString::fromLatin1(week[static_cast<std::size_t>(i)]));
        }
        preset(ZeitKey::kommt_h, "08");
        preset(ZeitKey::kommt_min, "10");
        preset(ZeitKey::geht_h, "16");
        preset(ZeitKey::geht_min, "40");
        preset(ZeitKey::pause_min, "30");
        preset(ZeitKey::Arbeitszeit, "8");
        notes.notes[1] = {DayKnowledge::Unfiled, Tuesday};
    }

    // What the sheet shows, all of it that taking an offer may not change.
    struct Shown {
        std::array<QString, 5> hours;
        QString kommt_h, kommt_min, geht_h, geht_min, pause_min, Arbeitszeit, diff_h;
    };
    static Shown shown(const frmZeit& w) {
        Shown s;
        for (std::size_t i = 0; i < 5; ++i) {
            s.hours[i] = w.txt_woche[i]->text();
        }
        s.kommt_h = w.kommt_h->currentText();
        s.kommt_min = w.kommt_min->currentText();
        s.geht_h = w.geht_h->currentText();
        s.geht_min = w.geht_min->currentText();
        s.pause_min = w.pause_min->text();
        s.Arbeitszeit = w.Arbeitszeit->text();
        s.diff_h = w.diff_h->text();
        return s;
    }

    // Tuesday's row as filed, the others and today's entry as they were, all of it saved.
    void expectTuesdayFiled(const frmZeit& w, const Shown& before) {
        const Shown after = shown(w);
        EXPECT_EQ(after.hours[1], "1,75");
        for (const std::size_t other : {0U, 2U, 3U, 4U}) {
            EXPECT_EQ(after.hours[other], before.hours[other]) << "row " << other;
        }
        EXPECT_EQ(after.kommt_h, before.kommt_h);
        EXPECT_EQ(after.kommt_min, before.kommt_min);
        EXPECT_EQ(after.geht_h, before.geht_h);
        EXPECT_EQ(after.geht_min, before.geht_min);
        EXPECT_EQ(after.pause_min, before.pause_min);
        EXPECT_EQ(after.Arbeitszeit, before.Arbeitszeit);
        EXPECT_EQ(after.diff_h, before.diff_h) << "today's balance is calc's";
        EXPECT_EQ(w.lbl_Minuten[1]->text(), "105");
        EXPECT_EQ(w.gesamt->text(), "2,5");
        EXPECT_EQ(w.lbl_gesamtmin->text(), "150");
        EXPECT_EQ(w.Erklaer->text(), "Dienstag eingetragen: 08:02 bis 17:32, Pause 45 Minuten");
        EXPECT_EQ(stored(txtWocheKey(1)), "1,75") << "saved at once";
        EXPECT_EQ(stored(ZeitKey::pause_min), "30");
        EXPECT_EQ(notes.filed, std::vector<int>{1});
    }

    // The menu of txt_woche(day) as the key opens it, its first entry triggered.
    void chooseMenuEntry(frmZeit& w, int day, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QLineEdit* field = w.txt_woche[static_cast<std::size_t>(day)];
        field->setFocus();
        QTest::keyClick(field, key, modifiers);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu";
        ASSERT_FALSE(menu->actions().isEmpty());
        QAction* entry = menu->actions().front();
        EXPECT_EQ(entry->text(), "Tag aus der Abwesenheit eintragen …");
        EXPECT_GT(menu->actions().size(), 3) << "the field's own entries follow";
        menu->close();
        entry->trigger();
        QCoreApplication::processEvents(); // the box asks once the menu is gone
    }

    FakeUnfiledDays notes;
};

TEST_F(UnfiledDayEntryTest, RightPressOnTheDaysNameAnsweredJa) {
    frmZeit& w = open();
    w.show();
    const Shown before = shown(w);
    world.messages.answers = {Answer::Yes};
    QTest::mouseClick(w.lblWoche[1], Qt::RightButton);
    const auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_TRUE(messages[0].question);
    EXPECT_EQ(messages[0].title, "Uhr");
    EXPECT_EQ(messages[0].text, TuesdayQuestion);
    expectTuesdayFiled(w, before);
}

TEST_F(UnfiledDayEntryTest, RightPressAnsweredNeinChangesNothing) {
    frmZeit& w = open();
    w.show();
    const Shown before = shown(w);
    const QString help = w.Erklaer->text();
    world.messages.answers = {Answer::No};
    QTest::mouseClick(w.lblWoche[1], Qt::RightButton);
    ASSERT_EQ(takeMessages().size(), 1U);
    EXPECT_EQ(shown(w).hours, before.hours);
    EXPECT_EQ(w.Erklaer->text(), help);
    EXPECT_EQ(stored(txtWocheKey(1)), "0");
    EXPECT_TRUE(notes.filed.empty());
}

// A left click stays as it was: nothing; a right press that leaves the name asks nothing.
TEST_F(UnfiledDayEntryTest, OnlyARightPressAndReleaseOverTheNameAsks) {
    frmZeit& w = open();
    w.show();
    QTest::mouseClick(w.lblWoche[1], Qt::LeftButton);
    QTest::mousePress(w.lblWoche[1], Qt::RightButton);
    QTest::mouseRelease(w.lblWoche[1], Qt::RightButton, {}, QPoint(-20, -20));
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(notes.asked.empty());
}

// The names that take the right press are drawn as before: their yellow text is in the picture.
TEST_F(UnfiledDayEntryTest, TheDaysNamesAreStillDrawn) {
    frmZeit& w = open();
    w.show();
    for (QLabel* name : w.lblWoche) {
        SCOPED_TRACE(name->text().toStdString());
        const QImage picture = name->grab().toImage();
        bool yellow = false;
        for (int y = 0; y < picture.height() && !yellow; ++y) {
            for (int x = 0; x < picture.width() && !yellow; ++x) {
                const QColor c = picture.pixelColor(x, y);
                yellow = c.red() > 200 && c.green() > 200 && c.blue() < 100;
            }
        }
        EXPECT_TRUE(yellow);
    }
}

TEST_F(UnfiledDayEntryTest, NothingToOffer) {
    notes.notes[0] = {DayKnowledge::Filed, {}};
    notes.notes[3] = {DayKnowledge::Unknown, {}};
    const struct {
        const char* name;
        bool withNotes;
        int day;
        const char* text;
    } rows[] = {
        {"a day filed", true, 0, "Montag ist schon eingetragen."},
        {"a day not known", true, 3, "Für Donnerstag ist nichts bekannt."},
        {"no notes at all", false, 1, "Für Dienstag ist nichts bekannt."},
    };
    frmZeit& w = open();
    w.show();
    const Shown before = shown(w);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        world.services.unfiledDays = row.withNotes ? &notes : nullptr;
        QTest::mouseClick(w.lblWoche[static_cast<std::size_t>(row.day)], Qt::RightButton);
        const auto messages = takeMessages();
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_FALSE(messages[0].question);
        EXPECT_EQ(messages[0].text, row.text);
        EXPECT_EQ(shown(w).hours, before.hours);
    }
    EXPECT_TRUE(notes.filed.empty());
}

// The box that cannot compute the day says which text stopped it and files nothing.
TEST_F(UnfiledDayEntryTest, ADayWhoseBreakIsNoNumber) {
    notes.notes[1] = {DayKnowledge::Unfiled, {1, At(8, 2), At(17, 32), {"viel", "7"}}};
    frmZeit& w = open();
    w.show();
    QTest::mouseClick(w.lblWoche[1], Qt::RightButton);
    const auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_FALSE(messages[0].question);
    EXPECT_EQ(messages[0].text, "Für Dienstag lässt sich kein Saldo berechnen. Der Wert \"viel\" "
                                "im Feld Pause [min] ist keine Zahl.");
    EXPECT_EQ(w.txt_woche[1]->text(), "0");
}

// From the keyboard: the context-menu key and Shift+F10 in the day's hours, Ja and Nein.
TEST_F(UnfiledDayEntryTest, TheEntryAtopTheMenuOfTheDaysHours) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"the context-menu key", Qt::Key_Menu, Qt::NoModifier},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        notes.filed.clear();
        preset(txtWocheKey(1), "0");
        frmZeit& w = open();
        w.show();
        w.activateWindow();
        const Shown before = shown(w);

        world.messages.answers = {Answer::No};
        chooseMenuEntry(w, 1, key.key, key.modifiers);
        auto messages = takeMessages();
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_EQ(messages[0].text, TuesdayQuestion);
        EXPECT_EQ(w.txt_woche[1]->text(), "0");
        EXPECT_TRUE(notes.filed.empty());

        world.messages.answers = {Answer::Yes};
        chooseMenuEntry(w, 1, key.key, key.modifiers);
        messages = takeMessages();
        ASSERT_EQ(messages.size(), 1U);
        expectTuesdayFiled(w, before);
        closeWindow();
    }
}

// The mouse's context menu of the hours has the entry too, for its own day.
TEST_F(UnfiledDayEntryTest, TheMouseMenuOfTheHoursOffersItsDay) {
    frmZeit& w = open();
    w.show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            w.txt_woche[3]->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.txt_woche[3], &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* entry = menu->actions().front();
    menu->close();
    entry->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(notes.asked, std::vector<int>{3});
    const auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Für Donnerstag ist nichts bekannt.");
}

TEST_F(UnfiledDayEntryTest, ANegativeDayIsRed) {
    frmZeit& w = open();
    ASSERT_TRUE(w.fileUnfiledDay({4, At(8, 0), At(12, 0), {"0", "7"}}));
    EXPECT_EQ(w.txt_woche[4]->text(), "-3");
    EXPECT_EQ(w.txt_woche[4]->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_NE(w.txt_woche[1]->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(w.gesamt->text(), "-2,25");
    EXPECT_EQ(w.gesamt->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(w.lbl_gesamtmin->text(), "-135");
}

// As calc: another row that is no number stops it, is told, and nothing is filed.
TEST_F(UnfiledDayEntryTest, AnotherRowThatIsNoNumberFilesNothing) {
    preset(txtWocheKey(3), "x");
    frmZeit& w = open();
    EXPECT_FALSE(w.fileUnfiledDay(Tuesday));
    const auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Der Wert \"x\" im Feld Donnerstag [h] ist keine Zahl.");
    EXPECT_EQ(w.txt_woche[1]->text(), "0");
    EXPECT_TRUE(notes.filed.empty());
}

// calc tells which day's row it filed: the load day's, also past midnight.
TEST_F(UnfiledDayEntryTest, CalcTellsTheLoadDay) {
    frmZeit& w = open();
    setToday(QDate(2027, 1, 7));
    w.cmd_calc_Click();
    EXPECT_EQ(notes.calcDays, std::vector<QDate>{QDate(2027, 1, 6)});
}

// Taken from a notification with the sheet closed, it opens it first.
TEST_F(UnfiledDayEntryTest, TakenWithTheSheetClosedOpensIt) {
    WorkTimeOpener opener(world.services, *settings, clock);
    ASSERT_EQ(opener.window(), nullptr);
    opener.fileUnfiledDay(Tuesday);
    ASSERT_NE(opener.window(), nullptr);
    EXPECT_TRUE(opener.window()->isVisible());
    EXPECT_EQ(opener.window()->txt_woche[1]->text(), "1,75");
    EXPECT_EQ(stored(txtWocheKey(1)), "1,75");
}

} // namespace
} // namespace uhr::test
