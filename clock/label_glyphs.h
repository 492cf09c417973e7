#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QRegion>
#include <QString>

#include <optional>
#include <vector>

namespace uhr {

// Draws the clock's labels from glyph pictures kept between ticks. The time label changes every
// second but its digits sit in the same places, so a tick only blends a few small pictures instead
// of laying the text out and rasterising it again. The pictures are made by Qt's own text
// rendering and blended as it blends them, so a label looks as Qt draws its glyph run.
class LabelGlyphs {
public:
    // The glyphs of a label centred in rect and their positions (logical pixels), or nothing when
    // the text needs a font other than the label's or its glyphs are not its characters one by
    // one.
    struct Run {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    [[nodiscard]] std::optional<Run> layout(const QString& text, const QFont& font,
                                            const QRectF& rect);

    // Draws the text centred in rect into the device pixels of image that clip (logical pixels)
    // touches; the image's pixels are opaque, in one of Qt's 32-bit formats. False, with nothing
    // drawn, when the text needs Qt's full text engine or the image has another format.
    bool draw(QImage& image, const QString& text, const QFont& font, const QRectF& rect,
              QColor colour, const QRegion& clip);

    // Where a label changes (logical pixels) when its text goes from before to after in an image
    // of the given device size and pixel ratio: only the places whose glyph changed, as the
    // pixels their old and new glyphs cover. Nothing when the whole label must be redrawn, also
    // when it was not drawn before: this never lays out a text or loads a font.
    [[nodiscard]] std::optional<QRegion> changedArea(const QString& before, const QString& after,
                                                     const QFont& font, const QRectF& rect,
                                                     QSize deviceSize, qreal ratio);

private:
    struct Glyph {
        quint32 index = 0;
        QImage coverage; // Alpha8, or null when the glyph leaves no ink
        QPoint offset;   // of the coverage in device pixels
    };
    // A label's glyph places for one font, rectangle and pixel ratio, and the pictures of the
    // glyphs drawn in each place so far.
    struct Placed {
        QString pattern;
        QString family;
        int pixelSize = 0;
        int weight = 0;
        qreal ratio = 1;
        QRectF rect;
        bool tabular = false;
        bool usable = false; // false: the text is left to Qt's text engine
        QRawFont font;
        QList<QPointF> positions;
        std::vector<std::vector<Glyph>> pictures; // per place
    };
    // The label laid out for this text's pattern, usable or not, or null when it never was.
    Placed* find(const QString& text, const QFont& font, const QRectF& rect, qreal ratio);
    Placed* place(const QString& text, const QFont& font, const QRectF& rect, qreal ratio);
    const Glyph& glyph(QSize deviceSize, Placed& placed, qsizetype place, quint32 index);
    // The text's glyphs, one per place, or false when the text does not fit the places.
    static bool glyphsOf(const Placed& placed, const QString& text, QList<quint32>& glyphs);

    std::vector<Placed> placed_;
    std::size_t pictureCount_ = 0;
};

} // namespace uhr
