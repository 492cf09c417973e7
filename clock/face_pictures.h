#pragma once

#include "widgets/svg_pixmap.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QSvgRenderer>

#include <array>
#include <memory>

namespace uhr {

// The twelve face pictures, drawn from their SVG at whatever size the window needs.
class FacePictures {
public:
    static constexpr int Count = 12;

    FacePictures() = default;

    // The picture's own size in pixels (about 148 square).
    [[nodiscard]] QSize nativeSize(int face) const;

    // The face stretched over size logical pixels, sharp at the given device pixel ratio, on
    // the background colour.
    [[nodiscard]] QImage render(int face, QSize size, qreal devicePixelRatio,
                                QColor background) const;

    [[nodiscard]] bool isValid(int face) const;

private:
    // Read when a face is first needed, so the start-up reads one picture, not twelve.
    [[nodiscard]] QSvgRenderer* renderer(int face) const;

    mutable std::array<std::unique_ptr<QSvgRenderer>, Count> renderers_;
};

} // namespace uhr
