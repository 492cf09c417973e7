#include "clock/hand_lines.h"

#include "clock/device_pixels.h"
#include "clock/pixel_blend.h"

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

// Calls paint(pixel, distance squared) for every device pixel of the image that clip touches and
// that lies within reach of the line (half its width and a pixel for the smoothed edge), with the
// squared distance of the pixel's centre from the line, in device pixels.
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
    if (!clip.intersects(nearLogical.toAlignedRect())) {
        return;
    }
    const QRect near =
        QRectF(nearLogical.topLeft() * ratio, nearLogical.size() * ratio).toAlignedRect();
    const Segment line(from, to, ratio);
    // In each row only a short span can be near a slanted line: the points within reach of the
    // whole straight line through it, widened by a pixel for rounding.
    const double halfSpan =
        std::abs(line.dy) > 1e-9
            ? reach * ratio * std::sqrt(line.lengthSquared) / std::abs(line.dy) + 1
            : 0;
    // Rows by their address: scanLine() would check the image's sharing on every row.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRect& part : DevicePixels(clip, ratio, image.rect())) {
        const QRect box = part & near;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            int left = box.left();
            int right = box.right();
            if (halfSpan > 0) {
                const double centre = line.ax + line.dx * (y + 0.5 - line.ay) / line.dy - 0.5;
                left = std::max(left, static_cast<int>(std::floor(centre - halfSpan)));
                right = std::min(right, static_cast<int>(std::ceil(centre + halfSpan)));
            }
            auto* pixels = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = left; x <= right; ++x) {
                paint(pixels[x], line.distanceSquared(x + 0.5, y + 0.5));
            }
        }
    }
}

} // namespace

void DrawXorLine(QImage& image, QPointF from, QPointF to, qreal width, QColor colour,
                 const QRegion& clip) {
    const double radius = width / 2 * image.devicePixelRatio();
    const double inside = radius * radius;
    const QRgb bits = colour.rgb() & 0x00FFFFFFu;
    ForEachPixelNear(image, from, to, width, clip, [&](QRgb& pixel, double d2) {
        if (d2 <= inside) {
            pixel ^= bits;
        }
    });
}

void DrawSmoothLine(QImage& image, QPointF from, QPointF to, qreal width, QColor colour,
                    const QRegion& clip) {
    const double radius = width / 2 * image.devicePixelRatio();
    const double outer = (radius + 0.5) * (radius + 0.5);
    const double inner = radius > 0.5 ? (radius - 0.5) * (radius - 0.5) : -1;
    const QRgb source = colour.rgb();
    ForEachPixelNear(image, from, to, width, clip, [&](QRgb& pixel, double d2) {
        if (d2 >= outer) {
            return;
        }
        // Coverage falls from 1 to 0 across the pixel-wide edge of the line; rounded half up, as
        // lround does for these non-negative values, without its call.
        const auto coverage = static_cast<uint>(
            d2 <= inner ? 255 : std::clamp(radius + 0.5 - std::sqrt(d2), 0.0, 1.0) * 255 + 0.5);
        pixel =
            (pixel & 0xFF000000u) | (Blend(pixel | 0xFF000000u, source, coverage) & 0x00FFFFFFu);
    });
}

} // namespace uhr
