#pragma once

// What the files of the clock window share: its sizes and the text conversion (and the twips).

#include "platform/twips.h"

#include <QString>

#include <string>

namespace uhr {

inline constexpr double DefaultSide = 2220;
// The smallest clock, as the size field's Enter key applies it: a smaller one (a typed "0") would
// leave the user a clock of a pixel or none, at every later start too.
inline constexpr double MinSide = 1000;

inline std::string Utf8(const QString& text) {
    return text.toStdString();
}

} // namespace uhr
