#pragma once

#include <QKeyEvent>

#include <optional>

namespace uhr {

// The character a key press types, for the key filters of the text fields: nothing for the keys
// that type no character (arrows, Delete) and for Tab and Shift+Tab, which move the focus; the
// first character of the key's text otherwise (Backspace and Enter are characters here).
[[nodiscard]] inline std::optional<char16_t> TypedCharacter(const QKeyEvent& key) {
    const QString text = key.text();
    if (text.isEmpty() || key.key() == Qt::Key_Delete || key.key() == Qt::Key_Tab ||
        key.key() == Qt::Key_Backtab) {
        return std::nullopt;
    }
    return text.front().unicode();
}

} // namespace uhr
