/*
 * Parses a face's SVG resource when it is needed and remembers only whether it was valid and its
 * default size, in a table indexed by face. Size and validity queries fill a missing entry through
 * known(), while render() parses the SVG for each picture and refreshes the entry itself.
 */
#include "clock/face_pictures.h"

#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace uhr {

namespace {

QString Resource(int face) {
    return QStringLiteral(":/faces/face%1.svg").arg(face, 2, 10, QLatin1Char('0'));
}

bool InRange(int face) {
    return face >= 0 && face < FacePictures::Count;
}

} // namespace

void FacePictures::learn(int face, const QSvgRenderer& svg) const {
    known_[static_cast<std::size_t>(face)] = {true, svg.isValid(), svg.defaultSize()};
}

// The index is not checked here, so callers must have passed InRange first, as isValid() does.
const FacePictures::Known& FacePictures::known(int face) const {
    auto& k = known_[static_cast<std::size_t>(face)];
    if (!k.read) {
        // Read when a face is first needed, so the start-up reads one picture, not twelve.
        learn(face, QSvgRenderer(Resource(face)));
    }
    return k;
}

bool FacePictures::isValid(int face) const {
    return InRange(face) && known(face).valid;
}

QSize FacePictures::nativeSize(int face) const {
    if (!isValid(face)) {
        return {148, 148};
    }
    return known(face).size;
}

QImage FacePictures::render(int face, QSize size, qreal devicePixelRatio, QColor background) const {
    QImage image(size * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(background);
    // A face already read and found invalid stays plain background without another parse; an
    // unread one goes on, so one parse both draws and records it.
    if (!InRange(face) || (known_[static_cast<std::size_t>(face)].read && !isValid(face))) {
        return image;
    }
    QSvgRenderer svg(Resource(face));
    learn(face, svg);
    if (svg.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretched over the whole area, without keeping the aspect ratio.
        svg.render(&painter, QRectF(QPointF(0, 0), size));
    }
    return image;
}

} // namespace uhr
