/*
 * Lets the style draw the check box from an option whose text was emptied, then draws the caption
 * beside it with word wrap.
 */
#include "clock/caption_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace uhr {

void CaptionCheckBox::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);

    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // An indicator whose right edge is at 12 puts the caption's left edge at 16.
    const QRect text = rect().adjusted(indicator.right() + 4, 0, 0, 0);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, caption);
}

bool CaptionCheckBox::hitButton(const QPoint& position) const {
    // The whole widget takes the click, so the wrapped second line works too.
    return rect().contains(position);
}

} // namespace uhr
