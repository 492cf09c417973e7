#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <array>

class QSvgRenderer;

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
    // What a face's SVG told when it was last read. The parsed document is not kept: a face is
    // drawn once per size, and the document would stay for as long as the program runs.
    struct Known {
        bool read = false;
        bool valid = false;
        QSize size;
    };
    const Known& known(int face) const;
    void learn(int face, const QSvgRenderer& svg) const;

    mutable std::array<Known, Count> known_;
};

} // namespace uhr
