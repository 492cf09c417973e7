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
    if (device.isEmpty()) {
        return;
    }
    // Rows by their address: scanLine() would check the image's sharing on every row.
    const uchar* const source = from.constBits();
    uchar* const target = to.bits();
    const qsizetype fromStride = from.bytesPerLine();
    const qsizetype toStride = to.bytesPerLine();
    for (const QRect& part : device) {
        const auto bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
        const auto offset = static_cast<qsizetype>(part.left()) * qsizetype{sizeof(QRgb)};
        for (int y = part.top(); y <= part.bottom(); ++y) {
            std::memcpy(target + y * toStride + offset, source + y * fromStride + offset, bytes);
        }
    }
}

} // namespace uhr
