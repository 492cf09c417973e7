/*
 * Turns layout twips into whole logical pixels.
 */
#include "widgets/twips.h"

#include "core/rounding.h"

namespace uhr {

int Px(double twips) {
    return static_cast<int>(RoundHalfEven(twips / TwipsPerPixel));
}

// Each value rounds alone: left 7 and width 7 both give 0, though Px(14) is 1.
QRect PxRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

} // namespace uhr
