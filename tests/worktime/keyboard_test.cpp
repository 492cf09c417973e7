// The time sheet by keyboard and screen reader: every control named, the labels and pictures
// that act on a click pressed by Space and Enter, Tab row by row, Escape closing the path field.
#include "tests/worktime/work_time_fixture.h"

#include "tests/support/accessible_controls.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace uhr::test {
namespace {

class KeyboardTest : public WorkTimeTest {};

TEST_F(KeyboardTest, EveryControlHasANameAndTheClickLabelsAreButtons) {
    frmZeit& w = open();
    w.cmd_Ablage_Click(); // the path field and its X shown too
    w.show();
    int controls = 0;
    for (QWidget* control : w.findChildren<QWidget*>()) {
        if (!NeedsAccessibleName(control)) {
            continue;
        }
        ++controls;
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(AccessibleName(control).trimmed().isEmpty());
        if (qobject_cast<ClickLabel*>(control) != nullptr) {
            EXPECT_EQ(AccessibleRole(control), QAccessible::Button);
            // the help line is no stop of the keyboard's
            EXPECT_EQ(control->focusPolicy(), control == w.Erklaer ? Qt::NoFocus : Qt::TabFocus);
        }
    }
    EXPECT_EQ(controls, 37); // 24 fields, 4 lists, 3 buttons, 9 labels and pictures, the list

    // A screen reader's "press" acts as a click.
    world.setTime(7, 5, 9);
    QAccessibleInterface* kommt = QAccessible::queryAccessibleInterface(w.Label1);
    ASSERT_NE(kommt, nullptr);
    ASSERT_NE(kommt->actionInterface(), nullptr);
    kommt->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w.kommt_h->currentText(), w.lbl_startzeit.left(2));
}

TEST_F(KeyboardTest, SpaceAndEnterPressTheLabelsAndPictures) {
    frmZeit& w = open();
    w.show();
    world.messages.answers = {Answer::No, Answer::No};
    w.lblDel->setFocus();
    QTest::keyClick(w.lblDel, Qt::Key_Space);
    w.cmdAll->setFocus();
    QTest::keyClick(w.cmdAll, Qt::Key_Return);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].text, "Wollen Sie wirklich alle Einträge löschen ?");
    EXPECT_EQ(shown[1].text, "Programm-Einstellungen löschen ?");
}

TEST_F(KeyboardTest, TabGoesRowByRow) {
    frmZeit& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    // The keyboard starts at the arrival's hour.
    EXPECT_EQ(QApplication::focusWidget(), w.kommt_h);
    w.Label1->setFocus();
    const std::vector<QWidget*> expected{
        w.kommt_h,      w.kommt_min,       w.Label2,   w.geht_h,      w.geht_min,
        w.pause_min,    w.Arbeitszeit,     w.cmd_calc, w.lblDel,      w.cmd_Ablage,
        w.txt_woche[0], w.txt_KTRAEGER[0], w.Text1[0], w.txt_woche[1]};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << QApplication::focusWidget()->objectName().toStdString() << " instead of "
            << next->objectName().toStdString();
    }
}

// A screen reader on Linux reads a combo box's text as its name and the box's own name from the
// label that it is labelled by.
TEST_F(KeyboardTest, TheTimeBoxesAreLabelledByTheirNames) {
    frmZeit& w = open();
    w.show();
    const std::pair<QComboBox*, QString> boxes[] = {{w.kommt_h, "Ankunft Stunde"},
                                                    {w.kommt_min, "Ankunft Minute"},
                                                    {w.geht_h, "Gehen Stunde"},
                                                    {w.geht_min, "Gehen Minute"}};
    for (const auto& [box, name] : boxes) {
        SCOPED_TRACE(name.toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(accessible, nullptr);
        const auto labels = accessible->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), name);
        // nothing new on the screen
        EXPECT_FALSE(labels[0].first->object()->property("visible").toBool());
    }
}

TEST_F(KeyboardTest, TabNeverStopsAtTheHelpLine) {
    frmZeit& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    w.kommt_h->setFocus();
    std::vector<QWidget*> visited;
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(std::count(visited.begin(), visited.end(), w.Erklaer), 0);
    // the whole round was made: back at the start
    EXPECT_NE(std::count(visited.begin(), visited.end(), w.kommt_h), 0);
}

TEST_F(KeyboardTest, EscapeClosesThePathFieldAndStoresThePath) {
    frmZeit& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    QTest::mouseClick(w.cmd_Ablage, Qt::LeftButton);
    ASSERT_TRUE(w.Pfad->isVisible());
    w.Pfad->setFocus();
    w.Pfad->selectAll();
    QTest::keyClicks(w.Pfad, QStringLiteral("/tmp/"));
    QTest::keyClick(w.Pfad, Qt::Key_Escape);
    EXPECT_FALSE(w.Pfad->isVisible());
    EXPECT_FALSE(w.lblX->isVisible());
    EXPECT_EQ(stored(ZeitKey::Pfad), "/tmp/");
}

// Typed as X11 delivers it: each character a key press with its text, the blank as Key_Space
// with " " (what a button takes as its press).
void TypeAsX11(QWidget* to, const QString& text) {
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : to;
        const Qt::Key key = c == u' ' ? Qt::Key_Space : static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::KeyAction::Click, focus, key, QString(c), Qt::NoModifier);
    }
}

// Where the keyboard goes when the week's list hides on a click: to the description clicked
// through it, else back to the field the user had, never to a button; the text typed next lands
// there and no blank presses "clear all" or "löschen".
TEST_F(KeyboardTest, TheListHidesAndTheKeyboardGoesToAFieldNeverToAButton) {
    const struct {
        const char* name;
        int row;           // the description under the click, or -1: the frame's free area
        QWidget* expected; // filled in below
    } rows[] = {{"a covered description", 1, nullptr}, {"free space under the list", -1, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        frmZeit& w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        world.messages.answers = {Answer::Yes, Answer::Yes};
        const QString before = w.Text1[1]->text();
        QTest::mouseClick(w.Text1[0], Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w.Text1[0]);
        QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
        waitForArchive(w);
        static_cast<void>(takeMessages());
        ASSERT_TRUE(w.List1->isVisible());

        QLineEdit* target = row.row >= 0 ? w.Text1[static_cast<std::size_t>(row.row)] : w.Text1[0];
        // The middle of the description, or the gap above it, both under the list.
        QPoint at = row.row >= 0 ? target->mapTo(&w, target->rect().center())
                                 : w.Text1[1]->mapTo(&w, QPoint(40, -2));
        ASSERT_TRUE(w.List1->geometry().contains(at)) << "the point is not under the list";
        if (row.row < 0) {
            ASSERT_EQ(w.Frame3->childAt(w.Frame3->mapFrom(&w, at)), nullptr) << "not free";
        }
        QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {},
                          w.List1->viewport()->mapFrom(&w, at));
        EXPECT_FALSE(w.List1->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), target)
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : "nothing");

        TypeAsX11(&w, "Termin mit Kunde");
        EXPECT_TRUE(takeMessages().empty()) << "a blank pressed a button";
        EXPECT_TRUE(target->text().contains("Termin mit Kunde")) << target->text().toStdString();
        if (row.row >= 0) {
            EXPECT_EQ(target->text().remove("Termin mit Kunde"), before);
        }
        closeWindow();
        EXPECT_TRUE(QFile::exists(zeitFile()));
    }
}

// The archive folder's field closes by its X or Escape: the keyboard goes back to the field the
// user had last before it was opened (the arrival's hour where the load put it, when only buttons
// had it since), never along the Tab chain to a button.
TEST_F(KeyboardTest, TheArchiveFieldClosesAndTheKeyboardGoesBackToAField) {
    const struct {
        const char* name;
        bool fieldBefore;
        bool byEscape;
    } rows[] = {{"X, a field before", true, false},
                {"Escape, a field before", true, true},
                {"X, no field before", false, false},
                {"Escape, no field before", false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        frmZeit& w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        world.messages.answers = {Answer::Yes, Answer::Yes};
        if (row.fieldBefore) {
            w.txt_KTRAEGER[2]->setFocus(Qt::MouseFocusReason);
        } else {
            w.lblDel->setFocus(Qt::TabFocusReason);
        }
        w.cmd_Ablage->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.cmd_Ablage, Qt::Key_Space);
        ASSERT_TRUE(w.Pfad->isVisible());
        w.Pfad->setFocus(Qt::TabFocusReason);
        if (row.byEscape) {
            QTest::keyClick(w.Pfad, Qt::Key_Escape);
        } else {
            w.lblX->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w.lblX, Qt::Key_Return);
        }
        ASSERT_FALSE(w.Pfad->isVisible());
        QWidget* expected = row.fieldBefore ? static_cast<QWidget*>(w.txt_KTRAEGER[2]) : w.kommt_h;
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : "nothing");
        TypeAsX11(&w, "a b");
        EXPECT_TRUE(takeMessages().empty()) << "a blank pressed a button";
        closeWindow();
    }
}

// The export disables its button while the folder is waited for: pressed by the keyboard, the
// button hands the keyboard back to a field, not on to the small clock or the exit picture.
TEST_F(KeyboardTest, TheListButtonPressedByKeyHandsTheKeyboardToAField) {
    const QString share = "//server/share/";
    auto hung = std::make_shared<HungFolders>(QStringList{share});
    frmZeit& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    HungFolders::hold(w, hung);
    w.Pfad->setText(share);
    w.Text1[3]->setFocus(Qt::MouseFocusReason);
    w.cmd_Liste->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.cmd_Liste, Qt::Key_Space);
    ASSERT_FALSE(w.cmd_Liste->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[3]);
    TypeAsX11(&w, " x");
    EXPECT_TRUE(w.Text1[3]->text().contains(" x")) << w.Text1[3]->text().toStdString();
    EXPECT_TRUE(clock.moves.empty()) << "a blank fetched the clock";
    EXPECT_TRUE(w.isVisible());
    hung->answer();
    waitForArchive(w);
}

// Every label and picture that acts as a button shows when it has the keyboard, also when the
// program put it there (no key moved the focus).
TEST_F(KeyboardTest, TheLabelsAndPicturesThatActAsButtonsShowTheFocus) {
    frmZeit& w = open();
    w.cmd_Ablage_Click();
    w.show();
    QApplication::setActiveWindow(&w);
    for (QWidget* control : std::initializer_list<QWidget*>{
             w.Label1, w.Label2, w.lblDel, w.cmdAll, w.lblX, w.Ordner, w.Image1, w.imgClock}) {
        SCOPED_TRACE(control->objectName().toStdString());
        w.Text1[0]->setFocus(Qt::OtherFocusReason);
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const QImage with = control->grab().toImage();
        EXPECT_NE(with, without) << "no mark of the focus";
    }
}

} // namespace
} // namespace uhr::test
