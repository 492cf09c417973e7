/*
 * Opens the time sheet through the fixture and holds its look to tables of expected values: places
 * and parents of controls, room for captions and hint texts, fonts, colours and pointer shapes,
 * and the entries of the time boxes. Each test gets its window from open(), and what the window
 * should start with, such as the user's name, is set before that call. Most loops name the current
 * row or control with SCOPED_TRACE and go on after a wrong value; an ASSERT stands where the next
 * step would be pointless or would follow a null pointer. Only the typing test shows and activates
 * the window, because key strokes need a focused field.
 */
#include "tests/worktime/work_time_fixture.h"

#include <QFontInfo>
#include <QImage>
#include <QTest>

namespace uhr::test {
namespace {

using LayoutTest = WorkTimeTest;

// One row of the layout table. The name is the object name handed to findChild, and an index is
// part of that text, as in "Label5(0)". The rectangle counts from the parent named in the row:
// kommt_h at 840, 360 in Frame1, which itself lies at 105, 240, stands at 945, 600 in the window.
struct Place {
    const char* name;
    QRect twips; // left, top, width, height in the window or its frame
    const char* parent;
    // The stand-in font is wider than the original: a caption may grow beyond its box, to the
    // right, or to the left when it is right-aligned.
    bool mayGrow = false;
};

// Repeated controls are sampled: txt_woche has lines for 0 and 3, lbl_Minuten for 1 and 4. To pin
// another one, add a line for it.
TEST_F(LayoutTest, EveryControlInItsPlace) {
    const Place places[] = {
        {"Frame1", {105, 240, 2415, 1095}, "frmZeit"},
        {"Frame2", {7830, 300, 1815, 1095}, "frmZeit"},
        {"Frame3", {2835, 1470, 6825, 2775}, "frmZeit"},
        {"cmd_calc", {105, 1560, 2415, 375}, "frmZeit"},
        {"diff_h", {1575, 1995, 855, 285}, "frmZeit"},
        {"Label10", {1305, 1680, 255, 255}, "frmZeit"},
        {"cmdAll", {9060, 60, 795, 210}, "frmZeit"},
        {"lblUser", {7830, 60, 1035, 285}, "frmZeit", true},
        {"lblInfo2", {90, 0, 5790, 255}, "frmZeit"},
        {"Erklaer", {2625, 360, 4350, 1185}, "frmZeit"},
        {"lblHinweis", {2835, 4290, 6825, 660}, "frmZeit"},
        {"imgClock", {210, 2100, 2205, 2205}, "frmZeit"},
        {"Image1", {105, 3780, 600, 630}, "frmZeit"},
        {"List1", {5850, 5250, 3705, 1815}, "frmZeit"},
        {"Label1", {60, 405, 825, 255}, "Frame1"},
        {"Label2", {60, 765, 825, 255}, "Frame1"},
        {"kommt_h", {840, 360, 615, 315}, "Frame1"},
        {"geht_h", {840, 720, 615, 315}, "Frame1"},
        {"kommt_min", {1560, 360, 735, 315}, "Frame1"},
        {"geht_min", {1560, 720, 735, 315}, "Frame1"},
        {"Label7", {1440, 360, 255, 255}, "Frame1"},
        {"Label8", {1440, 720, 255, 255}, "Frame1"},
        {"Label4", {945, 120, 1365, 255}, "Frame1", true},
        {"Label3", {120, 240, 1095, 255}, "Frame2", true},
        {"pause_min", {1200, 240, 375, 285}, "Frame2"},
        {"Label6", {120, 720, 975, 255}, "Frame2", true},
        {"Arbeitszeit", {1200, 720, 375, 285}, "Frame2"}, // as wide as the break: "7,5" whole
        {"lblDel", {120, 210, 945, 210}, "Frame3"},
        {"Label12", {1200, 120, 1815, 255}, "Frame3", true},
        {"Label5(0)", {3000, 150, 1005, 255}, "Frame3", true},
        {"Label5(1)", {4125, 150, 1005, 255}, "Frame3", true},
        {"Pfad", {90, 130, 5355, 285}, "Frame3"},
        {"lblX", {5490, 145, 345, 225}, "Frame3"},
        {"cmd_Ablage", {5850, 145, 855, 255}, "Frame3"},
        {"lblWoche(0)", {315, 525, 750, 225}, "Frame3", true},
        {"lblWoche(1)", {315, 840, 750, 225}, "Frame3", true},
        {"lblWoche(2)", {315, 1200, 750, 225}, "Frame3", true},
        {"lblWoche(3)", {210, 1560, 855, 225}, "Frame3", true},
        {"lblWoche(4)", {315, 1920, 750, 225}, "Frame3", true},
        {"txt_woche(0)", {1200, 480, 735, 285}, "Frame3"},
        {"txt_woche(3)", {1200, 1560, 735, 285}, "Frame3"},
        {"lbl_Minuten(1)", {2160, 840, 735, 255}, "Frame3"},
        {"lbl_Minuten(4)", {2160, 1920, 735, 255}, "Frame3"},
        {"txt_KTRAEGER(0)", {3000, 450, 915, 285}, "Frame3"},
        {"txt_KTRAEGER(4)", {3000, 1920, 915, 285}, "Frame3"},
        {"Text1(2)", {3930, 1170, 2760, 285}, "Frame3"},
        {"Text1(4)", {3930, 1920, 2760, 285}, "Frame3"},
        {"gesamt", {1200, 2385, 735, 285}, "Frame3"},
        {"lbl_gesamtmin", {2160, 2400, 735, 255}, "Frame3"},
        {"Ordner", {90, 2220, 480, 480}, "Frame3"},
        {"cmd_Liste", {3060, 2370, 3555, 345}, "Frame3"},
    };
    frmZeit& w = open();
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // The search goes through all levels, so controls inside the frames are found from the
        // window as well. A renamed control gives null and ends the test here, before it is
        // dereferenced.
        const QWidget* control = w.findChild<QWidget*>(place.name);
        ASSERT_NE(control, nullptr);
        // geometry() is relative to the parent, so equal numbers in the wrong frame would pass
        // without this check.
        EXPECT_EQ(control->parentWidget()->objectName(), place.parent);
        // The table is in twips, geometry() in pixels; PxRect brings the row to the unit of the
        // comparison.
        const QRect design =
            PxRect(place.twips.x(), place.twips.y(), place.twips.width(), place.twips.height());
        const QRect actual = control->geometry();
        if (place.mayGrow) {
            EXPECT_EQ(actual.top(), design.top());
            EXPECT_EQ(actual.height(), design.height());
            // Growing is allowed, shrinking is not: the designed box must lie wholly inside the
            // actual one.
            EXPECT_TRUE(actual.contains(design));
            // One side edge has to stay where it was designed, so a caption that spreads to both
            // sides fails. The lblWoche labels share their right edge, 315 + 750 = 210 + 855 =
            // 1065 twips, and keep it when they grow to the left.
            EXPECT_TRUE(actual.left() == design.left() || actual.right() == design.right());
        } else {
            EXPECT_EQ(actual, design);
        }
    }
    // On the table's scale this is 30 more than the right edge of cmdAll, 9060 + 795 = 9855.
    EXPECT_EQ(w.Width(), 9885);
}

TEST_F(LayoutTest, NoCaptionIsCutOff) {
    // A long name, set before open() so that the window starts with it.
    world.user = "Maximiliane Mustermann";
    frmZeit& w = open();
    for (const QLabel* label : w.findChildren<QLabel*>()) {
        // Wrapping labels may be narrower than their text on one line; the longest texts of two of
        // them are measured wrapped further down.
        if (label->text().isEmpty() || label->wordWrap()) {
            continue;
        }
        SCOPED_TRACE(label->objectName().toStdString());
        // contentsRect() leaves out the frame and margins, where no text is drawn.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width());
        EXPECT_LE(label->fontMetrics().height(), label->height());
    }
    for (const QPushButton* button : w.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        // More than 8 pixels must remain beside the text: on a button 100 wide, 91 passes and 92
        // fails.
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8);
    }
    // The longest help text, wrapped, fits the help line.
    const QString longest = QString::fromUtf8(
        "Mit diesem Schalter können Sie das Programm wieder in den Ursprungszustand "
        "zurückversetzen. Dazu werden die Registrierungseinträge des Programmes für das "
        "Zeitformular gelöscht.");
    // The text is broken at the width of the given rectangle, but the result may be larger than
    // it: higher with too many lines, wider with a word that does not fit. Hence both are
    // compared.
    const QRect wrapped =
        w.Erklaer->fontMetrics().boundingRect(w.Erklaer->contentsRect(), Qt::TextWordWrap, longest);
    EXPECT_LE(wrapped.height(), w.Erklaer->height());
    EXPECT_LE(wrapped.width(), w.Erklaer->width());
    // Both rules of the law at once fit the hint line, which stays inside the window.
    const QString bothRules = QString::fromUtf8(
        "Hinweis: Mehr als 10 Stunden Arbeit am Tag sind nicht erlaubt (ArbZG § 3). Bei mehr als 9 "
        "Stunden Arbeit sind mindestens 45 Minuten Pause vorgeschrieben (ArbZG § 4).");
    const QRect hint = w.lblHinweis->fontMetrics().boundingRect(w.lblHinweis->contentsRect(),
                                                                Qt::TextWordWrap, bothRules);
    EXPECT_LE(hint.height(), w.lblHinweis->height());
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so in a window 400
    // high the lowest one allowed is 399.
    EXPECT_LE(w.lblHinweis->geometry().bottom(), w.height() - 1);
    // The longest information line.
    const QString switchedOn = "zur Info: Der PC wurde am 20.12.2026 um 23:59 Uhr eingeschaltet";
    EXPECT_LE(w.lblInfo2->fontMetrics().horizontalAdvance(switchedOn), w.lblInfo2->width());
}

TEST_F(LayoutTest, FontsAndColours) {
    frmZeit& w = open();
    struct FontCase {
        const QWidget* control;
        const char* family;
        int pixels;
        bool bold;
    };
    const FontCase fonts[] = {
        {w.cmd_calc, "DejaVu Sans", 11, true},      {w.cmdAll, "DejaVu Sans", 11, true},
        {w.lblDel, "DejaVu Sans", 11, true},        {w.lblX, "DejaVu Sans", 11, true},
        {w.gesamt, "DejaVu Sans", 11, true},        {w.Label1, "DejaVu Serif", 9, true},
        {w.Label2, "DejaVu Serif", 11, true},       {w.cmd_Ablage, "DejaVu Serif", 9, true},
        {w.txt_woche[0], "DejaVu Sans", 11, false}, {w.Label3, "DejaVu Sans", 11, false},
    };
    for (const FontCase& row : fonts) {
        SCOPED_TRACE(row.control->objectName().toStdString());
        // family() gives the name that was asked for, not the font the system found for it, so
        // this holds on a machine without that font too.
        EXPECT_EQ(row.control->font().family(), row.family);
        // pixelSize() is -1 for a font set in points, so the sizes have to be set in pixels to
        // pass.
        EXPECT_EQ(row.control->font().pixelSize(), row.pixels);
        EXPECT_EQ(row.control->font().bold(), row.bold);
    }

    // The role decides which colour of the palette is compared: Window for the background,
    // WindowText for the caption, Base for the background of an entry field.
    struct ColourCase {
        const QWidget* control;
        QPalette::ColorRole role;
        QColor colour;
    };
    const QColor yellow(255, 255, 0);
    const QColor red(255, 0, 0);
    const ColourCase colours[] = {
        {&w, QPalette::Window, Qt::black},
        {w.Frame3, QPalette::Window, Qt::black},
        {w.cmdAll, QPalette::Window, yellow},
        {w.cmdAll, QPalette::WindowText, red},
        {w.lblDel, QPalette::Window, yellow},
        {w.lblDel, QPalette::WindowText, red},
        {w.Label1, QPalette::Window, yellow},
        {w.Label1, QPalette::WindowText, Qt::black},
        {w.lblX, QPalette::Window, yellow},
        {w.lblUser, QPalette::WindowText, QColor(192, 192, 192)},
        {w.lblInfo2, QPalette::WindowText, QColor(224, 224, 224)},
        {w.Label4, QPalette::WindowText, QColor(224, 224, 224)},
        {w.Erklaer, QPalette::WindowText, yellow},
        {w.lblWoche[3], QPalette::WindowText, yellow},
        {w.lbl_Minuten[0], QPalette::WindowText, QColor(255, 255, 128)},
        {w.lbl_gesamtmin, QPalette::WindowText, QColor(255, 255, 128)},
        {w.lbl_gesamtmin, QPalette::Window, QColor(128, 128, 128)},
        {w.Pfad, QPalette::Base, yellow},
    };
    for (const ColourCase& row : colours) {
        SCOPED_TRACE(row.control->objectName().toStdString());
        EXPECT_EQ(row.control->palette().color(row.role), row.colour);
    }
    // The Window colour of a child widget is painted only with this flag on; the palette rows
    // above would pass without it.
    EXPECT_TRUE(w.cmdAll->autoFillBackground());
    EXPECT_FALSE(w.Erklaer->autoFillBackground()) << "transparent";
    for (const QWidget* pointer : std::initializer_list<const QWidget*>{
             w.cmdAll, w.imgClock, w.Image1, w.Label1, w.Label2, w.lblDel, w.lblX, w.Ordner}) {
        SCOPED_TRACE(pointer->objectName().toStdString());
        EXPECT_EQ(pointer->cursor().shape(), Qt::PointingHandCursor);
    }
}

// What is typed into the small fields shows whole: the field does not scroll its first
// characters out of sight, so it looks as the same text shown from its start.
TEST_F(LayoutTest, TheSmallFieldsShowWhatIsTypedWhole) {
    // The rows hold pointers to members because the window does not exist yet; w.*row.field picks
    // the field once it is open. Arbeitszeit comes twice, which is why each round clears the field
    // first.
    const struct {
        const char* name;
        QLineEdit* frmZeit::*field;
        QString typed;
    } rows[] = {
        {"a target with a half hour", &frmZeit::Arbeitszeit, "7,5"},
        {"a two-digit target", &frmZeit::Arbeitszeit, "10"},
        {"a break of three digits", &frmZeit::pause_min, "120"},
    };
    frmZeit& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QLineEdit* field = w.*row.field;
        field->clear();
        field->setFocus();
        QTest::keyClicks(field, row.typed);
        // If a character was refused, the two pictures would show different texts and say nothing
        // about scrolling.
        ASSERT_EQ(field->text(), row.typed);
        // The focus leaves the field before the first picture, so that neither picture has a
        // cursor or a focus frame that the other lacks.
        w.kommt_h->setFocus();
        // Taken before setText and setCursorPosition below, which bring the text back to its
        // start. Had "120" scrolled to show only "20", the two pictures would differ. They are
        // compared as QImage, whose == looks at the contents.
        const QImage typed = field->grab().toImage();
        field->setText(row.typed);
        field->setCursorPosition(0);
        EXPECT_EQ(field->grab().toImage(), typed) << "the typed text scrolled";
    }
}

TEST_F(LayoutTest, TheTimeBoxesOfferHoursAndMinutes) {
    frmZeit& w = open();
    for (const QComboBox* hours : {w.kommt_h, w.geht_h}) {
        // The hours start at 1 and have no leading zero, so an entry's index is its hour less one:
        // index 22 holds "23". The count is asserted first because itemText() gives just an empty
        // text for an index past the end.
        ASSERT_EQ(hours->count(), 23);
        EXPECT_EQ(hours->itemText(0), "1");
        EXPECT_EQ(hours->itemText(22), "23");
        EXPECT_TRUE(hours->isEditable());
    }
    for (const QComboBox* minutes : {w.kommt_min, w.geht_min}) {
        // Here the index is the minute itself, written with two digits: index 7 holds "07".
        ASSERT_EQ(minutes->count(), 60);
        EXPECT_EQ(minutes->itemText(0), "00");
        EXPECT_EQ(minutes->itemText(7), "07");
        EXPECT_EQ(minutes->itemText(59), "59");
    }
}

} // namespace
} // namespace uhr::test
