#pragma once

#include <QRgb>

namespace uhr {

// Each colour channel times a / 255, rounded, as Qt's raster engine computes it.
[[nodiscard]] inline QRgb ByteMul(QRgb x, uint a) {
    uint t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    uint u = ((x >> 8) & 0xff00ffu) * a;
    u = (u + ((u >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return u | t;
}

// An opaque colour laid over an opaque pixel with a coverage of 0 to 255, as Qt blends a solid
// pen's smoothed edge or a glyph into an opaque image.
[[nodiscard]] inline QRgb Blend(QRgb pixel, QRgb colour, uint coverage) {
    if (coverage == 255) {
        return colour;
    }
    const QRgb over = ByteMul(colour, coverage);
    return over + ByteMul(pixel, qAlpha(~over));
}

} // namespace uhr
