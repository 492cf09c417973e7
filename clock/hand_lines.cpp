#include "clock/hand_lines.h"

#include "clock/device_pixels.h"

#include <algorithm>
#include <cmath>

namespace uhr {

namespace {

// A line in device pixels and the squared distance of a point from it.
struct Segment {
    double ax, ay, dx, dy, lengthSquared;

    Segment(QPointF from, QPointF to, qreal ratio)
        : ax(from.x() * ratio), ay(from.y() * ratio), dx((to.x() - from.x()) * ratio),
          dy((to.y() - from.y()) * ratio), lengthSquared(dx * dx + dy * dy) {}

    double distanceSquared(double x, double y) const {
        const double px = x - ax;
        const double py = y - ay;
        double t = lengthSquared > 0 ? (px * dx + py * dy) / lengthSquared : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = px - t * dx;
        const double ey = py - t * dy;
        return ex * ex + ey * ey;
    }
};

// Calls paint(pixel, x, y) for every device pixel of the image that clip touches and that lies
// within reach of the line (half its width and a pixel for the smoothed edge), with the centre of
// the pixel in device units.
template <typename Paint>
void ForEachPixelNear(QImage& image, QPointF from, QPointF to, qreal width, const QRegion& clip,
                      Paint paint) {
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_RGB32);
    }
    const qreal ratio = image.devicePixelRatio();
    const qreal reach = width / 2 + 1;
    const QRectF nearLogical = QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach);
    const QRect near =
        QRectF(nearLogical.topLeft() * ratio, nearLogical.size() * ratio).toAlignedRect();
    if (!clip.intersects(nearLogical.toAlignedRect())) {
        return;
    }
    // In each row only a short span can be near a slanted line: the points within reach of the
    // whole straight line through it, widened by a pixel for rounding.
    const double ax = from.x() * ratio;
    const double ay = from.y() * ratio;
    const double dx = (to.x() - from.x()) * ratio;
    const double dy = (to.y() - from.y()) * ratio;
    const double length = std::hypot(dx, dy);
    const double halfSpan = std::abs(dy) > 1e-9 ? reach * ratio * length / std::abs(dy) + 1 : 0;
    for (const QRect& part : DevicePixels(clip, ratio, image.rect())) {
        const QRect box = part & near;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            int left = box.left();
            int right = box.right();
            if (halfSpan > 0) {
                const double centre = ax + dx * (y + 0.5 - ay) / dy - 0.5;
                left = std::max(left, static_cast<int>(std::floor(centre - halfSpan)));
                right = std::min(right, static_cast<int>(std::ceil(centre + halfSpan)));
            }
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = left; x <= right; ++x) {
                paint(line[x], x + 0.5, y + 0.5);
            }
        }
    }
}

} // namespace

void DrawXorLine(QImage& image, QPointF from, QPointF to, qreal width, QColor colour,
                 const QRegion& clip) {
    const Segment segment(from, to, image.devicePixelRatio());
    const double radius = width / 2 * image.devicePixelRatio();
    const double inside = radius * radius;
    const QRgb bits = colour.rgb() & 0x00FFFFFFu;
    ForEachPixelNear(image, from, to, width, clip, [&](QRgb& pixel, double x, double y) {
        if (segment.distanceSquared(x, y) <= inside) {
            pixel ^= bits;
        }
    });
}

void DrawSmoothLine(QImage& image, QPointF from, QPointF to, qreal width, QColor colour,
                    const QRegion& clip) {
    const qreal ratio = image.devicePixelRatio();
    const Segment segment(from, to, ratio);
    const double radius = width / 2 * ratio;
    const double outer = (radius + 0.5) * (radius + 0.5);
    const double inner = radius > 0.5 ? (radius - 0.5) * (radius - 0.5) : -1;
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    ForEachPixelNear(image, from, to, width, clip, [&](QRgb& pixel, double x, double y) {
        const double d2 = segment.distanceSquared(x, y);
        if (d2 >= outer) {
            return;
        }
        // Coverage falls from 1 to 0 across the pixel-wide edge of the line.
        const int a = d2 <= inner ? 255
                                  : static_cast<int>(std::lround(
                                        std::clamp(radius + 0.5 - std::sqrt(d2), 0.0, 1.0) * 255));
        auto mix = [a](int over, int under) { return (over * a + under * (255 - a) + 127) / 255; };
        pixel = (pixel & 0xFF000000u) | (static_cast<QRgb>(mix(r, qRed(pixel))) << 16) |
                (static_cast<QRgb>(mix(g, qGreen(pixel))) << 8) |
                static_cast<QRgb>(mix(b, qBlue(pixel)));
    });
}

} // namespace uhr
