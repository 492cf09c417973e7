#pragma once

// What the files of the clock window share: its sizes, the twips and the text conversion.

#include "widgets/twips.h"
#include "platform/utf8.h"

namespace uhr {

inline constexpr double DefaultSide = 2220;
// The smallest clock, as the size field's Enter key applies it: a smaller one (a typed "0") would
// leave the user a clock of a pixel or none, at every later start too.
inline constexpr double MinSide = 1000;
// The largest clock the size field's Enter key applies; the screen may allow less.
inline constexpr double MaxSide = 9999;

} // namespace uhr
