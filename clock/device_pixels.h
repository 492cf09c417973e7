#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <cstring>

namespace uhr {

// The device pixels a logical area touches: what a recomposed frame restores from its
// background, and so exactly what the items over it must be drawn into, each pixel once.
[[nodiscard]] inline QRegion DevicePixels(const QRegion& logical, qreal ratio, const QRect& image) {
    if (ratio == 1) {
        return logical & image;
    }
    QRegion device;
    for (const QRect& part : logical) {
        device +=
            QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio).toAlignedRect() &
            image;
    }
    return device;
}

// A transparent image to paint into at a device pixel ratio.
[[nodiscard]] inline QImage TransparentImage(QSize devicePixels, qreal ratio) {
    QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Copies the given device pixels of one 32-bit image into another of the same size.
inline void CopyPixels(const QImage& from, QImage& to, const QRegion& device) {
    for (const QRect& part : device) {
        const auto bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
        const auto offset = static_cast<std::size_t>(part.left()) * sizeof(QRgb);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            std::memcpy(to.scanLine(y) + offset, from.constScanLine(y) + offset, bytes);
        }
    }
}

} // namespace uhr
