#include "widgets/typed_key.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <optional>

namespace uhr {
namespace {

// Key presses as Qt 6.4's X11 backend delivers them (measured under Xvfb with xdotool): Delete
// "\x7f", Backspace "\b", Tab "\t", Shift+Tab Qt::Key_Backtab with no text, Enter "\r", keypad
// Enter Qt::Key_Enter with the keypad modifier and "\r", Escape "\x1b". Each also without a
// text, as other platforms and Qt's test helpers send them.
TEST(TypedCharacter, KeysAsThePlatformSendsThem) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::optional<char16_t> typed;
    } rows[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), std::nullopt},
        {"Delete without text", Qt::Key_Delete, Qt::NoModifier, QString(), std::nullopt},
        {"keypad Delete", Qt::Key_Delete, Qt::KeypadModifier, QString(), std::nullopt},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), u'\b'},
        {"Backspace without text", Qt::Key_Backspace, Qt::NoModifier, QString(), std::nullopt},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), std::nullopt},
        {"Tab without text", Qt::Key_Tab, Qt::NoModifier, QString(), std::nullopt},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, QString(), std::nullopt},
        {"Shift+Tab with a tab", Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"),
         std::nullopt},
        {"Enter", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), u'\r'},
        {"Enter without text", Qt::Key_Return, Qt::NoModifier, QString(), std::nullopt},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), u'\r'},
        {"keypad Enter without text", Qt::Key_Enter, Qt::KeypadModifier, QString(), std::nullopt},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), u'\x1b'},
        {"a digit", Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), u'5'},
        {"a keypad digit", Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), u'5'},
        {"the comma", Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","), u','},
        {"an arrow", Qt::Key_Left, Qt::NoModifier, QString(), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, row.text);
        EXPECT_EQ(TypedCharacter(press), row.typed);
    }
}

} // namespace
} // namespace uhr
