/*
 * Checks the work time window from its load to its close: the defaults and stored texts it opens
 * with, its place beside the clock, the drawn hands, the change of the clock's size and what the
 * unload writes. A test sets the fake world, the clock or the stored settings first and then calls
 * open(), since the load takes its values at that moment. The opener tests go through
 * WorkTimeOpener instead, where the window deletes itself on close, so a QPointer tells whether it
 * is gone.
 */
#include "tests/worktime/work_time_fixture.h"

#include "worktime/work_time_opener.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace uhr::test {
namespace {

using LoadTest = WorkTimeTest;

TEST_F(LoadTest, FirstStartShowsTheDefaults) {
    frmZeit& w = open();
    EXPECT_EQ(w.windowTitle(), "Arbeitszeit");
    EXPECT_EQ(w.Pfad->text(), defaultText(settingKey(ZeitKey::Pfad)));
    EXPECT_EQ(w.pause_min->text(), "49");
    EXPECT_EQ(w.Arbeitszeit->text(), "7");
    EXPECT_EQ(w.kommt_h->currentText(), "7");
    EXPECT_EQ(w.kommt_min->currentText(), "7");
    EXPECT_EQ(w.geht_h->currentText(), "7");
    EXPECT_EQ(w.geht_min->currentText(), "7");
    const QStringList days{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.txt_woche[i]->text(), "1");
        EXPECT_EQ(w.lbl_Minuten[i]->text(), "60");
        EXPECT_EQ(w.Text1[i]->text(), days[static_cast<qsizetype>(i)]);
        EXPECT_EQ(w.txt_KTRAEGER[i]->text(), i == 0 ? "Kostenträg." : "siehe SAP");
    }
    // 7:07 to 7:07 with 49 minutes of break against 7 hours.
    EXPECT_EQ(w.diff_h->text(), "-7,81666666666667");
    EXPECT_EQ(w.diff_h->palette().color(QPalette::Text), QColor(255, 0, 0));
    // The sums follow from the five rows: 5 times 1 hour, and 5 times 60 minutes are 300.
    EXPECT_EQ(w.gesamt->text(), "5");
    EXPECT_EQ(w.lbl_gesamtmin->text(), "300");
    EXPECT_EQ(w.cmd_Liste->text(), "Speichern der Liste für KW 52");
    EXPECT_EQ(w.lblUser->text(), "user1");
    EXPECT_EQ(w.lbl_startzeit, "10:20:33");
    EXPECT_EQ(w.Erklaer->text(), "Pfad existiert nicht !!!"); // the default share is not here
    EXPECT_EQ(w.lblInfo2->text(), "Arbeitszeit ");
    // Built without leading zeros, unlike lbl_startzeit, which pads its hour.
    EXPECT_EQ(clock.alarm, "7:7:00");
    EXPECT_EQ(w.Height(), 4995); // 5000 twips is 333.3 pixels
    EXPECT_EQ(w.Width(), 9885);
    // The window is never shown here, so isVisible() would be false for every child. isVisibleTo()
    // asks whether the child would appear once the window does.
    EXPECT_FALSE(w.diff_h->isVisibleTo(&w));
    EXPECT_FALSE(w.Pfad->isVisibleTo(&w));
    EXPECT_FALSE(w.lblX->isVisibleTo(&w));
    EXPECT_FALSE(w.List1->isVisibleTo(&w));
    EXPECT_TRUE(world.messages.shown.empty());
}

struct MarkerCase {
    const char* name;
    QDate date;
    // Index of the marked row, 0 for Monday to 4 for Friday; empty at the weekend, when no row is
    // marked.
    std::optional<int> row;
    QLocale locale = QLocale(QLocale::German, QLocale::Germany);
};

// The last case repeats the Wednesday with an English locale: the marker has to come from the
// number of the weekday, not from its name in the user's language.
TEST_F(LoadTest, TodayMarkerFollowsTheWeekdayNumber) {
    const MarkerCase cases[] = {
        {"Monday", QDate(2026, 12, 21), 0},
        {"Wednesday", QDate(2026, 12, 23), 2},
        {"Friday", QDate(2026, 12, 25), 4},
        {"Saturday", QDate(2026, 12, 26), std::nullopt},
        {"Sunday", QDate(2026, 12, 27), std::nullopt},
        {"Wednesday in English", QDate(2026, 12, 23), 2, QLocale(QLocale::English)},
    };
    for (const MarkerCase& row : cases) {
        SCOPED_TRACE(row.name);
        setToday(row.date);
        world.services.locale = row.locale;
        EXPECT_EQ(open().todayMarker, row.row);
        // Dropped without close(), so no close event runs, and the next open() starts with no
        // other window alive.
        window.reset();
    }
}

TEST_F(LoadTest, NegativeStoredBalancesAreRed) {
    preset(ZeitKey::txt_woche_0, "-0,5");
    preset(ZeitKey::txt_woche_1, "0");
    preset(ZeitKey::txt_woche_2, "1,25");
    preset(ZeitKey::txt_woche_3, "-0,001");
    frmZeit& w = open();
    const QColor normal = frmZeit::windowTextColour();
    // If the normal colour were red itself, the comparison below could not tell the two apart.
    ASSERT_NE(normal, QColor(255, 0, 0));
    // Red needs a value below zero, however small: -0,001 is red and 0 is not. Row 4 is not preset
    // and shows its default of 1, so it stays normal.
    const QColor expected[] = {QColor(255, 0, 0), normal, normal, QColor(255, 0, 0), normal};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.txt_woche[i]->palette().color(QPalette::Text), expected[i]);
    }
}

struct PlacementCase {
    const char* name;
    QRect clock;
    QRect screen;
    int left, top;
};

// The window goes to the clock's left edge and just below it, 1005 + 2220 = 3225, and is pulled
// back where it would leave the screen: a clock at 15000 gives 19200 - 9885 = 9315. If the window
// is larger than the screen, the screen's top left corner wins. On the small second screen 19200 +
// 7500 - 9885 = 16815 would lie left of the screen, so the result is 19200.
TEST_F(LoadTest, PlacedBelowTheClockAndOnTheScreen) {
    const QRect screen(0, 0, 19200, 11520);
    const PlacementCase cases[] = {
        {"below the clock", {1005, 1005, 2220, 2220}, screen, 1005, 3225},
        // The bottom edge on the screen's bottom edge (over the clock).
        {"near the bottom", {1005, 9000, 2220, 2220}, screen, 1005, 11520 - 4995},
        {"near the right edge", {15000, 1005, 2220, 2220}, screen, 19200 - 9885, 3225},
        {"bottom right corner", {17000, 9500, 2220, 2220}, screen, 19200 - 9885, 11520 - 4995},
        // A screen smaller than the window: never above or left of it.
        {"small screen", {1005, 1005, 2220, 2220}, {0, 0, 7500, 4500}, 0, 0},
        {"second screen",
         {36000, 9000, 2220, 2220},
         {19200, 0, 19200, 11520},
         38400 - 9885,
         11520 - 4995},
        {"small second screen", {36000, 9000, 2220, 2220}, {19200, 600, 7500, 4500}, 19200, 600},
    };
    for (const PlacementCase& row : cases) {
        SCOPED_TRACE(row.name);
        clock.geometry = row.clock;
        clock.screen = row.screen;
        frmZeit& w = open();
        EXPECT_EQ(w.Left(), row.left);
        EXPECT_EQ(w.Top(), row.top);
        window.reset();
    }
}

struct HandsCase {
    const char* name;
    QTime time;
    QPointF hour, minute, second;
};

// The hands turn about (1300, 3200), the hour hand 650 twips long and the other two 890. The hour
// angle counts in whole degrees: at 15:41 it is 90 + 20 = 110 past the full turn, with the half
// degree dropped. Offsets are rounded down, not towards zero: the cosine part is -222.3, becomes
// -223, and puts Y2 at 3200 + 223 = 3423. The same rounding turns the tiny negative sine at
// 12:00:00 into -1, hence 1299, while 00:00:00 has a sine of exactly 0 and keeps 1300.
TEST_F(LoadTest, SmallClockHandsEndWhereTheTimeSays) {
    const HandsCase cases[] = {
        {"15:41:07", QTime(15, 41, 7), {1910, 3423}, {486, 3562}, {1895, 2539}},
        {"08:27:53", QTime(8, 27, 53), {678, 3391}, {1575, 4047}, {704, 2539}},
        // The sine of 360 degrees with this pi is a tiny negative number.
        {"12:00:00", QTime(12, 0, 0), {1299, 2550}, {1300, 2310}, {1300, 2310}},
        {"00:00:00", QTime(0, 0, 0), {1300, 2550}, {1300, 2310}, {1300, 2310}},
    };
    frmZeit& w = open();
    for (const HandsCase& row : cases) {
        SCOPED_TRACE(row.name);
        world.now.time = row.time;
        // The timer is stopped in open(), so each new time needs a tick by hand before the lines
        // move.
        w.Zeitgeber_Timer();
        for (const TwipsLine* hand : {&w.StdZ, &w.MinZ, &w.SecZ}) {
            EXPECT_EQ(hand->X1, 1300);
            EXPECT_EQ(hand->Y1, 3200);
        }
        EXPECT_EQ(QPointF(w.StdZ.X2, w.StdZ.Y2), row.hour);
        EXPECT_EQ(QPointF(w.MinZ.X2, w.MinZ.Y2), row.minute);
        EXPECT_EQ(QPointF(w.SecZ.X2, w.SecZ.Y2), row.second);
    }
}

TEST_F(LoadTest, HourAndMinuteHandsAreExclusiveOrSecondHandRed) {
    world.setTime(15, 41, 7);
    frmZeit& w = open();
    w.Zeitgeber_Timer();
    const QImage face = w.imgClock->face(1.0);
    const QImage drawn = w.imgClock->render(1.0);
    const QPoint origin = w.imgClock->pos();
    // A pixel of each hand halfway out, in the picture's pixels.
    auto halfway = [&](const TwipsLine& hand) {
        const QPointF twips((hand.X1 + hand.X2) / 2, (hand.Y1 + hand.Y2) / 2);
        // 15 twips make a pixel. The hands are measured from the window's corner but the images
        // from the picture's, so its position is taken off.
        return QPoint(static_cast<int>(std::floor(twips.x() / 15)),
                      static_cast<int>(std::floor(twips.y() / 15))) -
               origin;
    };
    for (const TwipsLine* hand : {&w.StdZ, &w.MinZ}) {
        const QPoint p = halfway(*hand);
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        const QRgb beneath = face.pixel(p) & 0xFFFFFFu;
        // Exclusive or with this mask inverts red and green completely and only the two highest
        // bits of blue, so a white pixel FFFFFF would become 00003F. The & before it drops the
        // alpha byte, which takes no part in the drawing.
        EXPECT_EQ(drawn.pixel(p) & 0xFFFFFFu, beneath ^ 0xFFFFC0u);
    }
    EXPECT_EQ(QColor(drawn.pixel(halfway(w.SecZ))), QColor(255, 0, 0));
}

TEST_F(LoadTest, ImgClockFetchesTheClockAtItsSmallestSize) {
    clock.size = "3000";
    frmZeit& w = open();
    w.show();
    QTest::mouseClick(w.imgClock, Qt::LeftButton);
    ASSERT_EQ(clock.moves.size(), 1U);
    // Single precision in twips, with the window's outer size.
    const auto left = static_cast<float>(w.Left());
    const auto top = static_cast<float>(w.Top());
    const auto width = static_cast<float>(w.Width());
    const auto height = static_cast<float>(w.Height());
    EXPECT_EQ(clock.moves[0].x(), static_cast<double>(left + width / 15.0F));
    EXPECT_EQ(clock.moves[0].y(), static_cast<double>(top + height / 2.03F));
    EXPECT_EQ(clock.appliedSizes, QStringList{"2220"});
    EXPECT_EQ(clock.size, "3000"); // kept for the next time the size is applied
    // Remembered from the size field before the clock shrinks; the exit below applies this value
    // again.
    EXPECT_EQ(w.alte_hoehe, 3000);

    // The exit gives the clock its own size back and closes the window.
    QTest::mouseClick(w.Image1, Qt::LeftButton);
    EXPECT_EQ(clock.appliedSizes, (QStringList{"2220", "3000"}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored(ZeitKey::pause_min), "49"); // the unload ran
}

// Shrinking the clock does not depend on the field: 2220 is applied all the same, and the
// unreadable text is left alone.
TEST_F(LoadTest, ImgClockKeepsASizeFieldThatIsNoNumber) {
    clock.size = "groß";
    open().imgClock_Click();
    EXPECT_EQ(clock.appliedSizes, QStringList{"2220"});
    EXPECT_EQ(clock.size, "groß");
}

// The caption holds the ISO week in two digits, so 29 January 2026 gives 05. 1 January 2027 is a
// Friday and still belongs to week 53 of the year before. The user name loses its outer blanks,
// and an empty one is replaced by "User".
TEST_F(LoadTest, UserNameAndWeekCaption) {
    struct Case {
        const char* name;
        QString user;
        QDate date;
        QString lblUser;
        QString caption;
    };
    const Case cases[] = {
        {"plain", "user1", QDate(2026, 12, 23), "user1", "Speichern der Liste für KW 52"},
        {"blanks around", "  anna  ", QDate(2026, 1, 29), "anna", "Speichern der Liste für KW 05"},
        {"no name", "", QDate(2027, 1, 1), "User", "Speichern der Liste für KW 53"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        world.user = row.user;
        setToday(row.date);
        frmZeit& w = open();
        EXPECT_EQ(w.lblUser->text(), row.lblUser);
        EXPECT_EQ(w.cmd_Liste->text(), row.caption);
        window.reset();
    }
}

TEST_F(LoadTest, LongUserNameStaysReadable) {
    world.user = "Maximiliane Mustermann-Schulze";
    frmZeit& w = open();
    const QLabel* user = w.lblUser;
    EXPECT_GE(user->width(), user->fontMetrics().horizontalAdvance(user->text()));
    // The right edge is fixed at 7830 + 1035 = 8865 twips, which is 591 pixels. right() names the
    // last pixel inside the label, hence the - 1.
    EXPECT_EQ(user->geometry().right(), Px(7830 + 1035) - 1); // grows to the left
}

TEST_F(LoadTest, StoredTextsThatAreNoNumbersOpenAsTheyAre) {
    struct Case {
        const char* name;
        ZeitKey key;
        QString text;
    };
    const Case cases[] = {
        {"break", ZeitKey::pause_min, "abc"},
        {"target", ZeitKey::Arbeitszeit, "[h]"},
        {"arrival hour", ZeitKey::kommt_h, ""},
        {"Wednesday", ZeitKey::txt_woche_2, "x"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Removes the text of the case before, so that just one stored value at a time is not a
        // number.
        ASSERT_EQ(settings->deleteTree(zeitApplication()), 0);
        preset(row.key, row.text);
        frmZeit& w = open();
        w.show();
        EXPECT_TRUE(w.isVisible());
        // One unreadable text is enough to leave all three results empty, whichever field it sits
        // in, and no message appears.
        EXPECT_EQ(w.gesamt->text(), "");
        EXPECT_EQ(w.lbl_gesamtmin->text(), "");
        EXPECT_EQ(w.diff_h->text(), "");
        EXPECT_EQ(w.txt_woche[2]->palette().color(QPalette::Text), frmZeit::windowTextColour());
        EXPECT_TRUE(world.messages.shown.empty());
        window.reset();
    }
    // The stored text itself is shown.
    EXPECT_EQ(open().txt_woche[2]->text(), "x");
}

TEST_F(LoadTest, UnloadWritesTheTwentyTwoKeysInTableOrder) {
    frmZeit& w = open();
    w.pause_min->setText("30");
    // A tab and an umlaut have to survive the way into the file and back.
    w.Text1[4]->setText("Tab\tund ä");
    closeWindow();

    QFile file(zeitFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << zeitFile().toStdString();
    QStringList names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Counts lines with a name before the equals sign; section headings start with a bracket
        // and are left out.
        if (const qsizetype equals = line.indexOf(u'='); equals > 0 && !line.startsWith(u'[')) {
            names << line.left(equals);
        }
    }
    QStringList expected;
    for (const SettingKey& key : zeitKeys()) {
        expected << writeName(key);
    }
    EXPECT_EQ(names, expected);
    // The name in the file may be spelt differently from the enumerator, here with a capital P.
    EXPECT_EQ(expected[1], "Pause_min");
    EXPECT_EQ(stored(ZeitKey::pause_min), "30");
    EXPECT_EQ(stored(ZeitKey::Text1_4), "Tab\tund ä");
    EXPECT_EQ(stored(ZeitKey::geht_min), "7");
}

TEST_F(LoadTest, FailedSaveAtUnloadIsReportedAndTheWindowCloses) {
    preset(ZeitKey::Arbeitszeit, "8"); // the settings folder exists
    frmZeit& w = open();
    w.show();
    w.pause_min->setText("30");
    const QString folder = QFileInfo(zeitFile()).absolutePath();
    {
        // Lives only in this block: close() has to run while the folder refuses new files, and the
        // folder is writable again before the checks.
        const ReadOnlyFolder readOnly(folder);
        if (!readOnly.ok()) {
            GTEST_SKIP() << "this file system lets us write into every folder";
        }
        w.close();
    }
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(world.messages.shown.size(), 1U);
    const auto& message = world.messages.shown[0];
    EXPECT_EQ(message.title, "Uhr");
    const QString start = "Einstellungen konnten nicht gespeichert werden: ";
    EXPECT_TRUE(message.text.startsWith(start)) << message.text.toStdString();
    EXPECT_GT(message.text.size(), start.size()) << "the reason is missing";
    // Only Arbeitszeit was preset, so 49 is the default here and shows that the 30 never reached
    // the file.
    EXPECT_EQ(stored(ZeitKey::pause_min), "49"); // the file is as it was
}

// --- opening from the clock ------------------------------------------------------------

class OpenerTest : public WorkTimeTest {
protected:
    // The base constructor has already filled settings when it is dereferenced here, and as a
    // member of the derived class the opener is destroyed before the store and the clock.
    WorkTimeOpener opener{world.services, *settings, clock};
};

TEST_F(OpenerTest, ASecondOpeningOnlyRaisesTheWindow) {
    world.setTime(7, 5, 9);
    opener.show();
    QPointer<frmZeit> first = opener.window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));

    world.setTime(9, 0, 0);
    first->pause_min->setText("30");
    opener.show();
    // The same object must come back: a second window would load the stored values and lose the 30
    // typed above.
    EXPECT_EQ(opener.window(), first);
    EXPECT_EQ(first->lbl_startzeit, "07:05:09"); // the load did not run again
    EXPECT_EQ(first->pause_min->text(), "30");
}

TEST_F(OpenerTest, ClosingStoresTheWeekAndReopeningShowsIt) {
    opener.show();
    QPointer<frmZeit> first = opener.window();
    first->pause_min->setText("30");
    first->txt_woche[1]->setText("-2");
    first->close();
    // Deletion on close is only posted as an event, and the test runs no event loop at this point,
    // so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr); // deleted on close
    EXPECT_EQ(stored(ZeitKey::pause_min), "30");

    // Opened again on the next day.
    setToday(QDate(2026, 12, 24));
    opener.show();
    frmZeit* second = opener.window();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pause_min->text(), "30");
    EXPECT_EQ(second->txt_woche[1]->text(), "-2");
    EXPECT_EQ(second->txt_woche[1]->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(second->todayMarker, 3);

    // A new week moves the caption.
    second->close();
    setToday(QDate(2026, 12, 28));
    opener.show();
    EXPECT_EQ(opener.window()->cmd_Liste->text(), "Speichern der Liste für KW 53");
    EXPECT_EQ(opener.window()->todayMarker, 0);
}

TEST_F(OpenerTest, ClosingTheClockClosesTheWindow) {
    opener.show();
    QPointer<frmZeit> open = opener.window();
    open->Arbeitszeit->setText("7,5");
    // Unlike after a plain close(), the window is already gone when this returns, without the test
    // delivering any events, and its edit has been stored by then.
    opener.unloadIfOpen();
    EXPECT_EQ(open, nullptr);
    EXPECT_EQ(opener.window(), nullptr);
    EXPECT_EQ(stored(ZeitKey::Arbeitszeit), "7,5");
    opener.unloadIfOpen(); // nothing open: nothing happens
    EXPECT_TRUE(world.messages.shown.empty());
}

} // namespace
} // namespace uhr::test
