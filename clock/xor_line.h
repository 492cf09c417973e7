#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRegion>

namespace uhr {

// Draws a solid line of the given width (logical pixels, round caps) into the image by combining
// its colour with the pixels beneath by exclusive-or, as the clock hands are drawn. The image's
// device pixel ratio is honoured; its alpha channel is left alone. Only pixels inside clip
// (logical pixels) change.
void DrawXorLine(QImage& image, QPointF from, QPointF to, qreal width, QColor colour,
                 const QRegion& clip);

} // namespace uhr
