#include "worktime/widgets.h"

#include "core/rounding.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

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

std::chrono::year_month_day Ymd(const QDate& date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

QFont SansFont(double points, bool bold) {
    QFont font = PixelFont(QStringLiteral("DejaVu Sans"), QFont::SansSerif, points, bold);
    // The condensed cut comes closest to the narrow bitmap font the layout was drawn for.
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QFont SerifFont(double points, bool bold) {
    return PixelFont(QStringLiteral("DejaVu Serif"), QFont::Serif, points, bold);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    if (qobject_cast<QLineEdit*>(widget) != nullptr) {
        palette.setColor(QPalette::Base, colour); // a text field's own background
    } else {
        palette.setColor(QPalette::Window, colour);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

void FitToText(QLabel* label) {
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() +
                       2 * label->frameWidth() + 1;
    const QRect box = label->geometry();
    if (needed <= box.width()) {
        return;
    }
    if (label->alignment().testFlag(Qt::AlignRight)) {
        label->setGeometry(box.right() + 1 - needed, box.y(), needed, box.height());
    } else {
        label->resize(needed, box.height());
    }
}

void SetFieldText(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(0);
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
