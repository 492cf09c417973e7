#include "clock/face_pictures.h"

#include <QPainter>
#include <QString>

namespace uhr {

QSvgRenderer* FacePictures::renderer(int face) const {
    if (face < 0 || face >= Count) {
        return nullptr;
    }
    auto& slot = renderers_[static_cast<std::size_t>(face)];
    if (!slot) {
        slot = std::make_unique<QSvgRenderer>(
            QStringLiteral(":/faces/face%1.svg").arg(face, 2, 10, QLatin1Char('0')));
    }
    return slot.get();
}

bool FacePictures::isValid(int face) const {
    const QSvgRenderer* svg = renderer(face);
    return svg && svg->isValid();
}

QSize FacePictures::nativeSize(int face) const {
    if (!isValid(face)) {
        return {148, 148};
    }
    return renderer(face)->defaultSize();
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
        renderer(face)->render(&painter, QRectF(QPointF(0, 0), size));
    }
    return image;
}

} // namespace uhr
