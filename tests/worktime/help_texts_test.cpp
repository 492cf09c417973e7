/*
 * Checks the two information lines of the time sheet, Erklaer and lblInfo2, by moving the pointer
 * over its controls and by setting the computer's uptime and clock. The fixture opens the window,
 * openShown puts it on the screen and pointAt moves the pointer, after which a test reads what the
 * help line holds. Several writers share that line: the help texts, the uptime, the frame that
 * empties it and the verdict on the archive path. The order of moves and waits therefore decides
 * the text, and tests that type a path wait for its verdict before they go on.
 */
#include "tests/worktime/work_time_fixture.h"

#include "worktime/help_texts.h"

#include <QTemporaryDir>
#include <QTest>

namespace uhr::test {
namespace {

// What the two lines show with the fixture's own uptime and time of day; a test that changes
// either needs other texts.
const QString UptimeLine = "Ihr Computer läuft seit: 2 Stunde(n) und 5 Minuten.";
const QString SwitchOnLine = "zur Info: Der PC wurde heute um 08:15 Uhr eingeschaltet";

// The pointer is moved over the shown window as the desktop moves it, so the move reaches the
// control under it and whatever that control leaves to its parents.
class HelpTest : public WorkTimeTest {
protected:
    // The window must be exposed before the pointer is moved, as moves are given in screen
    // positions. The corner of the screen gives it a fixed place.
    frmZeit& openShown() {
        frmZeit& w = open();
        w.move(0, 0);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // Without a position the centre is used. QPoint(0, 0) counts as null too, so the top left
    // corner itself cannot be asked for; a test that wants the corner passes (2, 2).
    void pointAt(QWidget* control, QPoint pos = {}) {
        const QPoint at = pos.isNull() ? control->rect().center() : pos;
        // Away first, so the move to the point is a move.
        QCursor::setPos(control->mapToGlobal(at) + QPoint(1, 0));
        // Delivers the first move before the second is sent.
        QCoreApplication::processEvents();
        QTest::mouseMove(control, at);
    }
};

TEST_F(HelpTest, EveryControlOfTheTableExplainsItself) {
    struct Case {
        const char* control;
        QString text;
    };
    const Case cases[] = {
        {"cmd_calc", "Eintrag für heute dem Wochentag zuordnen und Gesamtzeit berechnen"},
        {"Label1", "aktuelle Uhrzeit für Ankunft eintragen"},
        {"Label2", "aktuelle Uhrzeit für Verlassen eintragen"},
        {"lblDel", "Hier können Sie alle Einträge löschen"},
        {"cmd_Ablage", "Ort der Ablage festlegen. Achten Sie auf die korrekte Schreibweise und "
                       "schließen Sie den Pfad mit /"},
        {"lblX", "Pfad schließen und speichern."},
        {"Ordner", "Ordner der abgespeicherten Dateien öffnen"},
        // The archive folder in use, the default's share here.
        {"cmd_Liste",
         "mit diesem Schalter Erstellen Sie eine Excel Datei in //fileserver/PM_Archiv/ "
         "mit einer Auflistung der Stunden und der Tätigkeit."},
        {"cmdAll", "Mit diesem Schalter können Sie das Programm wieder in den Ursprungszustand "
                   "zurückversetzen. Dazu werden die Registrierungseinträge des Programmes für "
                   "das Zeitformular gelöscht."},
        {"Image1", "Arbeitszeit-Tool verlassen"},
        {"imgClock", "Uhr an diese Stelle holen"},
    };
    frmZeit& w = openShown();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.control);
        // Found by object name, so the names in the rows must match those the window gives its
        // controls.
        QWidget* control = w.findChild<QWidget*>(row.control);
        ASSERT_NE(control, nullptr);
        // "X" shows with the archive field, which covers the table's headings.
        const bool archiveOpen = control == w.lblX;
        // Set in both directions for each row, so the field opened for "X" is hidden again before
        // the next control is pointed at.
        w.Pfad->setVisible(archiveOpen);
        w.lblX->setVisible(archiveOpen);
        w.Erklaer->setText("vorher");
        pointAt(control);
        EXPECT_EQ(w.Erklaer->text(), row.text);
    }
    // An entry added to or removed from the table fails here, a reminder to look at the rows above
    // as well.
    EXPECT_EQ(HelpTexts().size(), 14U);
}

// The list button names the folder the list goes into: the one Pfad names, or the folder above
// for a text without its final "/".
TEST_F(HelpTest, TheListButtonNamesTheFolderInUse) {
    // The folder is the text up to and including its last "/": "/srv/Archiv" gives "/srv/", and a
    // doubled separator stays as typed.
    const struct {
        const char* name;
        QString path;
        QString folder;
    } rows[] = {
        {"with its separator", "/srv/Archiv/", "/srv/Archiv/"},
        {"without", "/srv/Archiv", "/srv/"},
        {"separator twice", "/srv/Archiv//", "/srv/Archiv//"},
    };
    frmZeit& w = openShown();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        w.Pfad->setText(row.path);
        // The verdict on the path is written to the same help line; if it came after the move it
        // would replace the button's text.
        waitForPathTest();
        pointAt(w.cmd_Liste);
        EXPECT_EQ(w.Erklaer->text(), "mit diesem Schalter Erstellen Sie eine Excel Datei in " +
                                         row.folder +
                                         " mit einer Auflistung der Stunden und der Tätigkeit.");
    }
}

TEST_F(HelpTest, TheLastWriterWins) {
    frmZeit& w = openShown();
    // The two points depend on the layout. The assertions stop the test here if a control is ever
    // placed over one of them, instead of letting a wrong text puzzle someone further down.
    const QPoint background(Px(9000), Px(4500)); // below the table, right of the clock
    ASSERT_EQ(w.childAt(background), nullptr);
    const QPoint frameArea(Px(6000), Px(2300)); // inside the table's frame, between the fields
    ASSERT_EQ(w.Frame3->childAt(frameArea), nullptr);

    // From "calc" onto the black background: the uptime.
    pointAt(w.cmd_calc);
    EXPECT_EQ(w.Erklaer->text().left(10), "Eintrag fü");
    // The background writes both lines, the help line and the information line under test below.
    pointAt(&w, background);
    EXPECT_EQ(w.Erklaer->text(), UptimeLine);
    EXPECT_EQ(w.lblInfo2->text(), SwitchOnLine);

    // From "Ablage" onto the frame's free area: the empty line.
    pointAt(w.cmd_Ablage);
    EXPECT_TRUE(w.Erklaer->text().startsWith("Ort der Ablage"));
    // The free area empties the line, unlike the controls further down, which leave the old text
    // standing.
    pointAt(w.Frame3, frameArea);
    EXPECT_EQ(w.Erklaer->text(), "");

    // From "löschen" onto an hour field, the other fields and the frames without help texts:
    // the "löschen" text stays.
    pointAt(w.lblDel);
    // (2, 2) is near the corner of the control; in a frame the centre could lie on one of its
    // child controls.
    for (QWidget* silent : std::initializer_list<QWidget*>{
             w.txt_woche[1], w.lbl_Minuten[2], w.txt_KTRAEGER[3], w.Text1[4], w.lblWoche[0],
             w.gesamt, w.lbl_gesamtmin, w.kommt_h, w.geht_min, w.pause_min, w.Arbeitszeit, w.Frame1,
             w.Frame2, w.lblInfo2, w.lblUser}) {
        SCOPED_TRACE(silent->objectName().toStdString());
        pointAt(silent, QPoint(2, 2));
        EXPECT_EQ(w.Erklaer->text(), "Hier können Sie alle Einträge löschen");
    }

    // The help line itself: the uptime.
    world.uptimeMs = 3'580'000;
    pointAt(w.Erklaer);
    EXPECT_EQ(w.Erklaer->text(), "Ihr Computer läuft seit: 1 Stunde(n) und 0 Minuten.");
}

TEST_F(HelpTest, TypingAPathAfterPointingAtXShowsTheVerdict) {
    QTemporaryDir archive;
    frmZeit& w = openShown();
    w.cmd_Ablage_Click();
    pointAt(w.lblX);
    EXPECT_EQ(w.Erklaer->text(), "Pfad schließen und speichern.");
    w.Pfad->clear();
    w.Pfad->setFocus();
    // The final "/" is needed for "Pfad ok."; without it the verdict would be the one about the
    // missing separator.
    QTest::keyClicks(w.Pfad, archive.path() + "/");
    // Typing changes the path with each key, so the line is read only after the test of the last
    // text is done.
    waitForPathTest();
    EXPECT_EQ(w.Erklaer->text(), "Pfad ok.");
}

// An uptime and a time of day, with the rounded hours and minutes and the switch-on text they must
// give.
struct UptimeCase {
    const char* name;
    std::uint64_t ms;
    QTime time;
    int hours, minutes;
    QString switchOn;
};

// The uptime is rounded to whole minutes first and then split: 7510000 ms are 125.17 minutes, so
// 125, or 2 h 5 min, and 10:20 less 2:05 is 08:15. The switch-on time uses the rounded minutes:
// with 3.5 minutes, rounded to 4, 10:20:33 becomes 10:16, where the exact uptime would give 10:17.
TEST_F(HelpTest, UptimeAndSwitchOnTexts) {
    const UptimeCase cases[] = {
        {"2 h 5 min 10 s", 7'510'000, QTime(10, 20, 33), 2, 5,
         "zur Info: Der PC wurde heute um 08:15 Uhr eingeschaltet"},
        {"59 min 40 s", 3'580'000, QTime(10, 20, 33), 1, 0,
         "zur Info: Der PC wurde heute um 09:20 Uhr eingeschaltet"},
        {"29 min 40 s", 1'780'000, QTime(10, 20, 33), 0, 30,
         "zur Info: Der PC wurde heute um 09:50 Uhr eingeschaltet"},
        {"2.5 minutes, half to even", 150'000, QTime(10, 20, 33), 0, 2,
         "zur Info: Der PC wurde heute um 10:18 Uhr eingeschaltet"},
        {"3.5 minutes, half to even", 210'000, QTime(10, 20, 33), 0, 4,
         "zur Info: Der PC wurde heute um 10:16 Uhr eingeschaltet"},
        {"minutes borrow from the hour", 4'200'000, QTime(9, 5, 0), 1, 10,
         "zur Info: Der PC wurde heute um 07:55 Uhr eingeschaltet"},
        {"just started", 0, QTime(14, 30, 0), 0, 0,
         "zur Info: Der PC wurde heute um 14:30 Uhr eingeschaltet"},
        {"before midnight", 3'600'000, QTime(0, 30, 0), 1, 0,
         "zur Info: Der PC wurde gestern um 23:30 Uhr eingeschaltet"},
        {"days ago", 3ULL * 24 * 3'600'000, QTime(12, 0, 0), 72, 0,
         "zur Info: Der PC wurde am 20.12.2026 um 12:00 Uhr eingeschaltet"},
    };
    frmZeit& w = open();
    for (const UptimeCase& row : cases) {
        SCOPED_TRACE(row.name);
        world.uptimeMs = row.ms;
        // Only the time changes; the date stays 23 December 2026. One hour before 00:30 is
        // therefore "gestern", and 72 hours before noon is named by its date, the 20th.
        world.now.time = row.time;
        w.ComputerZeit();
        // The raw milliseconds are kept unrounded beside the rounded hours and minutes.
        EXPECT_EQ(w.pc_ms, row.ms);
        EXPECT_EQ(w.pc_h, row.hours);
        EXPECT_EQ(w.pc_min, row.minutes);
        EXPECT_EQ(w.Erklaer->text(), QStringLiteral("Ihr Computer läuft seit: %1 Stunde(n) und %2 "
                                                    "Minuten.")
                                         .arg(row.hours)
                                         .arg(row.minutes));
        EXPECT_EQ(w.lblInfo2->text(), row.switchOn);

        // The click on the help line tells the same hours and minutes in a box.
        w.Erklaer->setText("unverändert");
        // Called after ComputerZeit with the same uptime, so the box must agree with the line. The
        // marker shows that the click leaves the help line alone.
        w.Erklaer_Click();
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].title, "PC Start...");
        EXPECT_EQ(shown[0].icon, MessageIcon::Information);
        EXPECT_FALSE(shown[0].question);
        EXPECT_EQ(shown[0].text, QStringLiteral("Ihr System laeuft seit: %1 Stunde(n) und %2 "
                                                "Minuten.")
                                     .arg(row.hours)
                                     .arg(row.minutes));
        EXPECT_EQ(w.Erklaer->text(), "unverändert");
    }
}

// Goes through a real mouse click, where the test above calls the handler directly, so this one
// also covers the connection from the label to the box.
TEST_F(HelpTest, AClickOnTheHelpLineOpensTheBox) {
    frmZeit& w = openShown();
    QTest::mouseClick(w.Erklaer, Qt::LeftButton);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Ihr System laeuft seit: 2 Stunde(n) und 5 Minuten.");
}

TEST_F(HelpTest, LoadLeavesTheUptimeForLater) {
    frmZeit& w = open();
    EXPECT_EQ(w.lblInfo2->text(), "Arbeitszeit ");
    // Zero means that ComputerZeit has not run during load; the information line keeps its first
    // text until the pointer asks for the uptime.
    EXPECT_EQ(w.pc_ms, 0U);
}

} // namespace
} // namespace uhr::test
