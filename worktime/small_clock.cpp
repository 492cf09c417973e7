/*
 * Paints an analogue clock in layers: a cached picture of the face, the hour and minute hands
 * combined with it by exclusive-or, and the second hand on top. setHands stores the hands and asks
 * for a repaint; paintEvent then has render build the finished image, starting from face.
 */
#include "worktime/small_clock.h"

#include "worktime/sheet_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace uhr {

namespace {

const QString FacePicture = QStringLiteral(":/worktime/assets/faces/face02.svg");

} // namespace

SmallClock::SmallClock(QWidget* parent) : ClickLabel(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SmallClock::setHands(const TwipsLine& hour, const TwipsLine& minute, const TwipsLine& second) {
    hour_ = hour;
    minute_ = minute;
    second_ = second;
    update();
}

QPointF SmallClock::local(float xTwips, float yTwips) const {
    // pos() counts from the parent's corner, as the hands do, so taking it off leaves widget
    // coordinates.
    return QPointF(xTwips / TwipsPerPixel, yTwips / TwipsPerPixel) - QPointF(pos());
}

QImage SmallClock::face(qreal devicePixelRatio) const {
    // Rounded up so that no edge stays unpainted: 101 logical pixels at ratio 1.5 make 151.5,
    // hence 152.
    const QSize pixels(static_cast<int>(std::ceil(width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(height() * devicePixelRatio)));
    if (face_.size() == pixels && face_.devicePixelRatio() == devicePixelRatio) {
        return face_;
    }
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer renderer(FacePicture);
    renderer.render(&painter, QRectF(0, 0, width(), height()));
    painter.end();
    face_ = image;
    return image;
}

QImage SmallClock::render(qreal devicePixelRatio) const {
    // Painting detaches this copy from face_, so the cached face never takes on the hands.
    QImage image = face(devicePixelRatio);
    QPainter painter(&image);
    // Exclusive-or of whole pixels: no antialiasing, which would mix colours first.
    painter.setRenderHint(QPainter::Antialiasing, false);
    auto draw = [&](const TwipsLine& hand, const QColor& colour, int width) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(local(hand.X1, hand.Y1), local(hand.X2, hand.Y2));
    };
    // Over black the colour shows unchanged, over white (255, 255, 192) becomes (0, 0, 63); where
    // both hands overlap, the face reappears.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    draw(hour_, colour::LightYellow, 6);
    draw(minute_, colour::LightYellow, 4);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    draw(second_, colour::Red, 2);
    return image;
}

void SmallClock::paintEvent(QPaintEvent*) {
    {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), render(devicePixelRatioF()));
    }
    paintFocusFrame();
}

} // namespace uhr
