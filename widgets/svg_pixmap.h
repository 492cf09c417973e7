#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace uhr {

// A picture of the program's resources drawn from its SVG at the given logical size, sharp at
// the device pixel ratio, on a transparent background. Drawn by Qt Svg itself, so no image or
// icon plugin is looked for or loaded at run time.
[[nodiscard]] QPixmap SvgPixmap(const QString& resource, QSize size, qreal devicePixelRatio);

} // namespace uhr
