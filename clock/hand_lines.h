#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRegion>

namespace uhr {

// The hands are lines of a given width (logical pixels) with round caps, drawn pixel by pixel
// from their distance to the line: a tick draws them into a few small boxes, and each pixel comes
// out the same whatever boxes it is drawn in. The image's device pixel ratio is honoured and its
// alpha channel left alone; only pixels inside clip (logical pixels) change. The image must be
// RGB32 or ARGB32; another format is converted first.

// Combines the colour with the pixels beneath by exclusive-or wherever a pixel's centre lies on
// the line, as the hour and minute hands are drawn.
void DrawXorLine(QImage& image, QPointF from, QPointF to, qreal width, QColor colour,
                 const QRegion& clip);

// Lays the colour over the pixels beneath with smoothed edges, as the second hand is drawn.
void DrawSmoothLine(QImage& image, QPointF from, QPointF to, qreal width, QColor colour,
                    const QRegion& clip);

} // namespace uhr
