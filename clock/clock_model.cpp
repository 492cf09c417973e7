#include "clock/clock_model.h"

#include "clock/xor_line.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace uhr {

namespace {

const QColor Orange(255, 128, 0);
const QColor MarkGrey(192, 192, 192);
const QColor Greyed(128, 128, 128);

void DrawText(QPainter& painter, const TextItem& item, bool bold, const QRegion& clip) {
    // A label outside the clip is not laid out at all: most ticks touch only the time label.
    if (!item.visible || item.text.isEmpty() || !clip.intersects(TextArea(item).toAlignedRect())) {
        return;
    }
    painter.setFont(LabelFont(item.pointSize, bold));
    painter.setPen(item.greyed ? Greyed : Orange);
    painter.drawText(item.rect, Qt::AlignCenter | Qt::TextDontClip, item.text);
}

} // namespace

QFont LabelFont(qreal pointSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(qMax(1, qRound(pointSize * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

void DrawClockItems(QImage& image, const ClockModel& model, const QRegion& clip) {
    DrawXorLine(image, model.MinZ.line.p1(), model.MinZ.line.p2(), model.MinZ.width,
                model.MinZ.colour, clip);
    DrawXorLine(image, model.StdZ.line.p1(), model.StdZ.line.p2(), model.StdZ.width,
                model.StdZ.colour, clip);

    QPainter painter(&image);
    painter.setClipRegion(clip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawText(painter, model.lblStadt, false, clip);
    painter.setPen(QPen(model.SecZ.colour, model.SecZ.width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(model.SecZ.line);
    DrawText(painter, model.lbl_time, true, clip);
    DrawText(painter, model.lbl_date, true, clip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MarkGrey);
    for (auto mark = model.S.rbegin(); mark != model.S.rend(); ++mark) {
        if (clip.intersects(mark->toAlignedRect())) {
            painter.drawEllipse(*mark);
        }
    }
}

QRegion HandArea(const HandLine& hand) {
    const QLineF& line = hand.line;
    const int pieces = std::max(1, static_cast<int>(std::ceil(line.length() / 12)));
    const qreal margin = hand.width / 2 + 2;
    QRegion area;
    for (int i = 0; i < pieces; ++i) {
        const QPointF a = line.pointAt(static_cast<qreal>(i) / pieces);
        const QPointF b = line.pointAt(static_cast<qreal>(i + 1) / pieces);
        area +=
            QRectF(a, b).normalized().adjusted(-margin, -margin, margin, margin).toAlignedRect();
    }
    return area;
}

QRectF TextArea(const TextItem& item) {
    // Antialiased glyphs may reach a little beyond the rectangle.
    return item.rect.adjusted(-3, -3, 3, 3);
}

} // namespace uhr
