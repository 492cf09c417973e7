/*
 * Renders an SVG into a transparent image of device pixels and hands it back as a pixmap of the
 * logical size.
 */
#include "widgets/svg_pixmap.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace uhr {

QPixmap SvgPixmap(const QString& resource, QSize size, qreal devicePixelRatio) {
    // 16 x 16 at a ratio of 1.5 gives 24 x 24 device pixels.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size * devicePixelRatio));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Set last: the drawing above counts in device pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace uhr
