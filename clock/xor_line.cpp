/*
 * Draws a line by exclusive-or in two steps: QPainter rasterises it into a small greyscale mask,
 * then the colour is combined with the image wherever the mask is set. The mask makes each pixel
 * flip just once, so repeating the call on a 32-bit image brings back the pixels beneath.
 */
#include "clock/xor_line.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace uhr {

void DrawXorLine(QImage& image, QPointF from, QPointF to, qreal width, QColor colour,
                 const QRegion& clip) {
    const qreal ratio = image.devicePixelRatio();
    // Only the line's bounding box, in device pixels, needs a mask.
    const QRectF logical = QRectF(from, to)
                               .normalized()
                               .adjusted(-width, -width, width, width)
                               .intersected(clip.boundingRect());
    const QRect box = QRectF(logical.topLeft() * ratio, logical.bottomRight() * ratio)
                          .toAlignedRect()
                          .intersected(image.rect());
    if (box.isEmpty()) {
        return;
    }
    QImage mask(box.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The translation precedes the scaling, so it counts device pixels: at ratio 2 with the
        // box's left at 30, logical x 20 lands in mask column 10.
        painter.translate(-box.topLeft());
        painter.scale(ratio, ratio);
        painter.setClipRegion(clip);
        painter.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(from, to);
    }
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_RGB32);
    }
    // With the top byte cleared, the exclusive-or leaves each pixel's alpha as it was.
    const QRgb bits = colour.rgb() & 0x00FFFFFFu;
    for (int y = 0; y < box.height(); ++y) {
        const uchar* m = mask.constScanLine(y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(box.top() + y)) + box.left();
        for (int x = 0; x < box.width(); ++x) {
            if (m[x] >= 128) {
                line[x] ^= bits;
            }
        }
    }
}

} // namespace uhr
