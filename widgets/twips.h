#pragma once

#include <QRect>

namespace uhr {

// Both windows are laid out in twips; a logical pixel is 15 of them.
inline constexpr int TwipsPerPixel = 15;

// Twips to whole logical pixels, a half to the even neighbour.
[[nodiscard]] int Px(double twips);
[[nodiscard]] QRect PxRect(int left, int top, int width, int height);

} // namespace uhr
