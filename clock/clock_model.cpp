#include "clock/clock_model.h"

#include "clock/device_pixels.h"
#include "clock/hand_lines.h"
#include "clock/label_glyphs.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace uhr {

namespace {

const QColor Orange(255, 128, 0);
const QColor MarkGrey(192, 192, 192);
const QColor Greyed(128, 128, 128);

bool Shows(const TextItem& item, const QRegion& clip) {
    // A label outside the clip is not laid out at all: most ticks touch only the time label.
    return item.visible && !item.text.isEmpty() && clip.intersects(TextArea(item).toAlignedRect());
}

// A painter on the image, begun only when something needs one: most ticks draw one label.
class LazyPainter {
public:
    LazyPainter(QImage& image, const QRegion& clip) : image_(image), clip_(clip) {}

    QPainter& get() {
        if (!painter_) {
            painter_.emplace(&image_);
            painter_->setClipRegion(clip_);
            painter_->setRenderHint(QPainter::Antialiasing);
            painter_->setRenderHint(QPainter::TextAntialiasing);
        }
        return *painter_;
    }
    // Ends the painting, so the image can be drawn into pixel by pixel.
    void end() { painter_.reset(); }
    [[nodiscard]] bool active() const { return painter_.has_value(); }

private:
    QImage& image_;
    const QRegion& clip_;
    std::optional<QPainter> painter_;
};

void DrawText(LazyPainter& painter, LabelGlyphs& labels, QImage& image, const TextItem& item,
              bool bold, const QRegion& clip) {
    if (!Shows(item, clip)) {
        return;
    }
    const QFont font = LabelFont(item.pointSize, bold);
    const QColor colour = item.greyed ? Greyed : Orange;
    if (!painter.active() && labels.draw(image, item.text, font, item.rect, colour, clip)) {
        return;
    }
    // a text that needs the full text engine
    QPainter& p = painter.get();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(item.rect, Qt::AlignCenter | Qt::TextDontClip, item.text);
}

} // namespace

QFont LabelFont(qreal pointSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(qMax(1, qRound(pointSize * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

void DrawClockItems(QImage& image, const ClockModel& model, const QRegion& clip,
                    LabelGlyphs& labels) {
    DrawXorLine(image, model.MinZ.line.p1(), model.MinZ.line.p2(), model.MinZ.width,
                model.MinZ.colour, clip);
    DrawXorLine(image, model.StdZ.line.p1(), model.StdZ.line.p2(), model.StdZ.width,
                model.StdZ.colour, clip);

    LazyPainter painter(image, clip);
    DrawText(painter, labels, image, model.lblStadt, false, clip);
    painter.end();
    DrawSmoothLine(image, model.SecZ.line.p1(), model.SecZ.line.p2(), model.SecZ.width,
                   model.SecZ.colour, clip);
    DrawText(painter, labels, image, model.lbl_time, true, clip);
    DrawText(painter, labels, image, model.lbl_date, true, clip);
    for (auto mark = model.S.rbegin(); mark != model.S.rend(); ++mark) {
        // The mark's smoothed edge reaches beyond its rectangle, and at a fractional scale the
        // device pixels a clip restores reach beyond the clip's logical pixels: a logical pixel
        // around the mark.
        if (!clip.intersects(mark->adjusted(-1, -1, 1, 1).toAlignedRect())) {
            continue;
        }
        if (mark->width() == mark->height() && !painter.active()) {
            // a round mark is a line of its width and no length
            DrawSmoothLine(image, mark->center(), mark->center(), mark->width(), MarkGrey, clip);
        } else {
            QPainter& p = painter.get();
            p.setPen(Qt::NoPen);
            p.setBrush(MarkGrey);
            p.drawEllipse(*mark);
        }
    }
}

void DrawClockItems(QImage& image, const ClockModel& model, const QRegion& clip) {
    LabelGlyphs labels;
    DrawClockItems(image, model, clip, labels);
}

QRegion RecomposeFrame(const QImage& background, QImage& frame, const ClockModel& model,
                       const QRegion& area, LabelGlyphs& labels) {
    // The background where something changed, then the items over it, clipped to those places.
    const QRegion device = DevicePixels(area, frame.devicePixelRatio(), frame.rect());
    CopyPixels(background, frame, device);
    if (!device.isEmpty()) {
        DrawClockItems(frame, model, area, labels);
    }
    return device;
}

QRegion HandArea(const HandLine& hand) {
    // Bands a few rows high, each as wide as the hand is within reach of them; one rectangle per
    // band, top to bottom, is a region's own form, so no rectangles need merging.
    constexpr int Band = 8;
    const QLineF& line = hand.line;
    const qreal margin = hand.width / 2 + 2;
    const qreal top = std::min(line.y1(), line.y2());
    const qreal bottom = std::max(line.y1(), line.y2());
    const int first = static_cast<int>(std::floor(top - margin));
    const int last = static_cast<int>(std::ceil(bottom + margin));
    // where the hand is at a height; a level hand is everywhere along its length
    auto xAt = [&line](qreal y) { return line.x1() + line.dx() * (y - line.y1()) / line.dy(); };
    std::vector<QRect> bands;
    for (int y = first; y < last; y += Band) {
        const int end = std::min(y + Band, last);
        // the part of the hand within reach of these rows
        const qreal from = std::clamp<qreal>(y - margin, top, bottom);
        const qreal to = std::clamp<qreal>(end + margin, top, bottom);
        const qreal a = line.dy() == 0 ? line.x1() : xAt(from);
        const qreal b = line.dy() == 0 ? line.x2() : xAt(to);
        const qreal left = std::min(a, b);
        const qreal right = std::max(a, b);
        const QRect band(QPoint(static_cast<int>(std::floor(left - margin)), y),
                         QPoint(static_cast<int>(std::ceil(right + margin)) - 1, end - 1));
        if (!bands.empty() && bands.back().left() == band.left() &&
            bands.back().right() == band.right()) {
            bands.back().setBottom(band.bottom());
        } else {
            bands.push_back(band);
        }
    }
    QRegion area;
    area.setRects(bands.data(), static_cast<int>(bands.size()));
    return area;
}

QRectF TextArea(const TextItem& item) {
    // Antialiased glyphs may reach a little beyond the rectangle.
    return item.rect.adjusted(-3, -3, 3, 3);
}

} // namespace uhr
