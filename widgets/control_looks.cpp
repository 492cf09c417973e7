/*
 * Changes the look of single labels and text fields in place. Colours are set in a copy of the
 * widget's palette, which is then given back whole, so its other colours stay; no state is kept
 * between calls.
 */
#include "widgets/control_looks.h"

#include <QPalette>

namespace uhr {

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
        // QRect's right() is x + width - 1, hence the + 1: a box at x 100, 40 wide, that needs 55
        // moves to x 85 and still ends at 140.
        label->setGeometry(box.right() + 1 - needed, box.y(), needed, box.height());
    } else {
        label->resize(needed, box.height());
    }
}

void NarrowTextMargins(QLineEdit* field) {
    field->setTextMargins(-1, 0, -1, 0);
}

void SetFieldText(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(0);
}

} // namespace uhr
