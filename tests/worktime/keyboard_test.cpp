// The time sheet by keyboard and screen reader: every control named, the labels and pictures
// that act on a click pressed by Space and Enter, Tab row by row, Escape closing the path field.
#include "tests/worktime/work_time_fixture.h"

#include "tests/support/accessible_controls.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <algorithm>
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

} // namespace
} // namespace uhr::test
