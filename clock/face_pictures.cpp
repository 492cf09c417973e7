#include "clock/face_pictures.h"

#include <QPainter>
#include <QString>

namespace uhr {

QPixmap SvgPixmap(const QString& resource, QSize size, qreal devicePixelRatio) {
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size * devicePixelRatio));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

FacePictures::FacePictures() {
    for (int i = 0; i < Count; ++i) {
        const QString path = QStringLiteral(":/faces/face%1.svg").arg(i, 2, 10, QLatin1Char('0'));
        renderers_[static_cast<std::size_t>(i)] = std::make_unique<QSvgRenderer>(path);
    }
}

bool FacePictures::isValid(int face) const {
    return face >= 0 && face < Count && renderers_[static_cast<std::size_t>(face)]->isValid();
}

QSize FacePictures::nativeSize(int face) const {
    if (!isValid(face)) {
        return {148, 148};
    }
    return renderers_[static_cast<std::size_t>(face)]->defaultSize();
}

QImage FacePictures::render(int face, QSize size, qreal devicePixelRatio, QColor background) const {
    QImage image(size * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(background);
    if (isValid(face)) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretched over the whole area, without keeping the aspect ratio.
        renderers_[static_cast<std::size_t>(face)]->render(&painter, QRectF(QPointF(0, 0), size));
    }
    return image;
}

} // namespace uhr
