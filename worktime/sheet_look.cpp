#include "worktime/sheet_look.h"

#include "core/rounding.h"

#include <QApplication>
#include <QPainter>

namespace uhr {

namespace {

QFont PixelFont(const QString& family, QFont::StyleHint hint, double points, bool bold) {
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(static_cast<int>(RoundHalfEven(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

} // namespace

QFont SansFont(double points, bool bold) {
    QFont font = PixelFont(QStringLiteral("DejaVu Sans"), QFont::SansSerif, points, bold);
    // The condensed cut comes closest to the narrow bitmap font the layout was drawn for.
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QFont SerifFont(double points, bool bold) {
    return PixelFont(QStringLiteral("DejaVu Serif"), QFont::Serif, points, bold);
}

void LinedFrame::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Lines follow the desktop's window-text colour, as the window's own lines do.
    painter.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 1));
    for (const QLine& line : lines_) {
        painter.drawLine(line);
    }
}

} // namespace uhr
