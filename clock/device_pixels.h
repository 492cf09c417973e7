#pragma once

#include <QRect>
#include <QRectF>
#include <QRegion>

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

} // namespace uhr
