#include "widgets/list_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace uhr {
namespace {

// A key as the window system delivers it. Qt's X11 backend gives these keys a text (measured
// under Xvfb with xdotool): Delete "\x7f", Backspace "\b", Tab "\t", Return "\r", the keypad's
// Enter "\r" with the keypad modifier, Shift+Tab none; other platforms and the test helpers
// send them without one.
struct Key {
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

void press(QWidget* target, const Key& key) {
    QKeyEvent down(QEvent::KeyPress, key.key, key.modifiers, key.text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key.key, key.modifiers, key.text);
    QApplication::sendEvent(target, &up);
}

const Key Left{Qt::Key_Left, {}};

// A face list in a window beside another field, the window active as the one a user types into.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStringList faces;
        for (int i = 0; i < 12; ++i) {
            faces << QString::number(i);
        }
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        box = new ListBox(window.get(), faces, QStringLiteral("Typ"));
        other = new QLineEdit(window.get());
        layout->addWidget(box);
        layout->addWidget(other);
        window->show();
        QApplication::setActiveWindow(window.get());
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(box->hasFocus());
    }

    std::unique_ptr<QWidget> window;
    ListBox* box = nullptr;
    QLineEdit* other = nullptr;
};

// Whatever is typed and however the field is left, the typed text that names an item stays a
// text: no item is picked.
TEST_F(ListBoxTest, TypingAndLeavingPicksNothing) {
    struct Row {
        const char* name;
        const char* typed;
        std::vector<Key> keys;
        const char* text; // in the field after the keys
        bool leavesByKey; // the keys themselves move the focus on
    };
    const std::vector<Row> rows = {
        {"Return as X11 sends it", "3", {{Qt::Key_Return, "\r"}}, "3", false},
        {"Return without text", "3", {{Qt::Key_Return, {}}}, "3", false},
        {"keypad Enter as X11 sends it",
         "3",
         {{Qt::Key_Enter, "\r", Qt::KeypadModifier}},
         "3",
         false},
        {"keypad Enter without text", "3", {{Qt::Key_Enter, {}, Qt::KeypadModifier}}, "3", false},
        {"Backspace as X11 sends it", "31", {{Qt::Key_Backspace, "\b"}}, "3", false},
        {"Backspace without text", "31", {{Qt::Key_Backspace, {}}}, "3", false},
        {"Delete as X11 sends it", "31", {Left, {Qt::Key_Delete, "\x7f"}}, "3", false},
        {"Delete without text", "31", {Left, {Qt::Key_Delete, {}}}, "3", false},
        {"Tab as X11 sends it", "7", {{Qt::Key_Tab, "\t"}}, "7", true},
        {"Tab without text", "7", {{Qt::Key_Tab, {}}}, "7", true},
        {"Shift+Tab", "7", {{Qt::Key_Backtab, {}, Qt::ShiftModifier}}, "7", true},
        {"in another letter case", "typ", {{Qt::Key_Return, "\r"}}, "typ", false},
    };
    QSignalSpy activated(box, &QComboBox::activated);
    QSignalSpy index(box, &QComboBox::currentIndexChanged);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        box->setFocus();
        box->lineEdit()->clear();
        QTest::keyClicks(box, QString::fromUtf8(row.typed));
        for (const Key& key : row.keys) {
            press(box, key);
        }
        EXPECT_EQ(box->currentText(), QString::fromUtf8(row.text));
        EXPECT_EQ(box->hasFocus(), !row.leavesByKey);
        // a click elsewhere takes the focus
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->currentText(), QString::fromUtf8(row.text));
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_EQ(activated.count(), 0);
        EXPECT_EQ(index.count(), 0);
    }
}

// Another window taking the keyboard is a focus loss too.
TEST_F(ListBoxTest, AnotherWindowTakingTheFocusPicksNothing) {
    QSignalSpy activated(box, &QComboBox::activated);
    box->lineEdit()->clear();
    QTest::keyClicks(box, QStringLiteral("11"));
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_FALSE(box->hasFocus());
    EXPECT_EQ(box->currentText(), "11");
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(activated.count(), 0);
}

// A pick from the open list still chooses, by the keypad's Enter as by Return.
TEST_F(ListBoxTest, EnterInTheOpenListPicks) {
    for (const Key& enter :
         {Key{Qt::Key_Return, "\r"}, Key{Qt::Key_Enter, "\r", Qt::KeypadModifier}}) {
        SCOPED_TRACE(enter.key);
        QSignalSpy activated(box, &QComboBox::activated);
        box->setCurrentIndex(4);
        box->showPopup();
        ASSERT_TRUE(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Down);
        press(box->view(), enter);
        ASSERT_EQ(activated.count(), 1);
        EXPECT_EQ(activated.at(0).at(0).toInt(), 5);
        EXPECT_EQ(box->currentText(), "5");
        EXPECT_FALSE(box->view()->isVisible());
    }
}

} // namespace
} // namespace uhr
