#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QRegion>
#include <QString>

#include <array>

namespace uhr {

// A hand: a line from the centre, in drawing units (logical pixels).
struct HandLine {
    QLineF line;
    QColor colour;
    qreal width = 1;
    bool exclusiveOr = false;
};

// A digital label: its rectangle, text and font size in points; the text is centred.
struct TextItem {
    QRectF rect;
    QString text;
    qreal pointSize = 8.25;
    bool visible = true;
    bool greyed = false;
};

// Everything the clock window draws over its face, under the names the window's code uses.
struct ClockModel {
    HandLine StdZ{{}, Qt::white, 6, true};
    HandLine MinZ{{}, Qt::white, 4, true};
    HandLine SecZ{{}, Qt::red, 2, false};
    std::array<QRectF, 12> S{}; // the hour marks
    TextItem lblStadt{{}, {}, 6.75, false, true};
    TextItem lbl_time{{}, QStringLiteral("time"), 8.25, true, false};
    TextItem lbl_date{{}, QStringLiteral("date"), 8.25, true, false};
};

class LabelGlyphs;

// Draws the hands, marks and labels over the face already in the image, back to front, inside
// clip (logical pixels). The labels' glyph pictures are kept in labels from one call to the next.
void DrawClockItems(QImage& image, const ClockModel& model, const QRegion& clip,
                    LabelGlyphs& labels);
// The same with glyph pictures made for this one call.
void DrawClockItems(QImage& image, const ClockModel& model, const QRegion& clip);

// A tick's repaint: restores the background where area (logical pixels) lies in frame, an image
// of the background's size and ratio, and draws the items over it there. Returns the device
// pixels it touched, which then hold exactly what a drawing of the whole frame holds.
QRegion RecomposeFrame(const QImage& background, QImage& frame, const ClockModel& model,
                       const QRegion& area, LabelGlyphs& labels);

// The area a hand covers, as a few small boxes along it rather than one large one, so a tick
// repaints little more than the hand itself.
[[nodiscard]] QRegion HandArea(const HandLine& hand);

// The area a label's text may cover.
[[nodiscard]] QRectF TextArea(const TextItem& item);

// The label font: a serif stand-in, bold for the time and date, sized in points at 96 dpi so it
// does not depend on the screen's resolution.
[[nodiscard]] QFont LabelFont(qreal pointSize, bool bold);

} // namespace uhr
