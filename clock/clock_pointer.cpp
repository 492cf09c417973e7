/*
 * Turns mouse events into moving the clock, opening its panel or the time sheet, and saving its
 * place. A press records the element in pressedOn_ and the grabbed point in grabX and grabY, in
 * twips; moves shift the window to keep that point under the pointer, and the release stores the
 * position.
 */
#include "clock/clock_window.h"

#include "clock/window_units.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "core/core.h"

#include <QMouseEvent>

#include <algorithm>

namespace uhr {

// --- pointer on the face, the labels and the panel ---------------------------------------

Uhr::Element Uhr::elementAt(QPointF position) const {
    // A hidden label counts as face, and the time wins where both labels overlap.
    if (model_.lbl_time.visible && model_.lbl_time.rect.contains(position)) {
        return Element::lbl_time;
    }
    if (model_.lbl_date.visible && model_.lbl_date.rect.contains(position)) {
        return Element::lbl_date;
    }
    return Element::Face;
}

void Uhr::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    const Element element = elementAt(p);
    pressedOn_ = element;
    QPointF local = p;
    if (element == Element::lbl_time) {
        // Labels get positions relative to their own corner.
        local -= model_.lbl_time.rect.topLeft();
    } else if (element == Element::lbl_date) {
        local -= model_.lbl_date.rect.topLeft();
    }
    mouseDownOn(element, local, event->button());
}

void Uhr::mouseMoveEvent(QMouseEvent* event) {
    // A drag that began on a label does not move the window.
    if (pressedOn_ == Element::Face || !pressedOn_) {
        mouseMoveOn(Element::Face, event->position(), event->buttons());
    }
}

void Uhr::mouseReleaseEvent(QMouseEvent* event) {
    Q_UNUSED(event);
    if (pressedOn_) {
        mouseUpOn(*pressedOn_);
    }
    pressedOn_.reset();
}

void Uhr::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button's double-click opens the time sheet; another button's second press is
    // a press like the first.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    if (elementAt(event->position()) == Element::Face && callbacks_.showWorkTime) {
        callbacks_.showWorkTime();
    }
    // Qt sends this event in place of the second press, so the element must be recorded here for
    // the release that follows.
    pressedOn_ = elementAt(event->position());
}

void Uhr::mouseDownOn(Element element, QPointF position, Qt::MouseButton button) {
    if (element == Element::Panel) {
        return;
    }
    grabX = static_cast<std::int32_t>(RoundHalfEven(position.x() * TwipsPerPixel));
    grabY = static_cast<std::int32_t>(RoundHalfEven(position.y() * TwipsPerPixel));
    if (button == Qt::RightButton) {
        openPanel();
    }
}

void Uhr::openPanel() {
    setWidth(5950);
    setHeight(2220);
    Eckig();
    setWidth(5950);
    setHeight(2220);
    ensurePanel();
    Frame1->show();
    const QRect screen = screenTwips();
    const int screenRight = screen.x() + screen.width();
    // Moves the window only if the panel would overrun the screen: with the edge at 28800, a left
    // of 25000 becomes 22850.
    if (Left() + 5950 > screenRight) {
        setLeft(screenRight - 5950);
    }
    applyFaceAgain();
}

void Uhr::applyFaceAgain() {
    const std::optional<double> face = number(lbl_TYPE);
    // The range is tested on the rounded value, the one selectFace() receives.
    if (face && RoundHalfEven(*face) >= 0 && RoundHalfEven(*face) < FacePictures::Count) {
        selectFace(static_cast<int>(RoundHalfEven(*face)));
    } else {
        lbl_TYPE = QStringLiteral("4");
    }
    update();
}

void Uhr::mouseMoveOn(Element element, QPointF position, Qt::MouseButtons buttons) {
    if (buttons == Qt::NoButton || element == Element::lbl_time || element == Element::lbl_date) {
        return;
    }
    // The element's position on the window, in twips.
    const QPointF origin = element == Element::Panel && Frame1 ? QPointF(Frame1->pos()) : QPointF();
    const double X = (origin.x() + position.x()) * TwipsPerPixel;
    const double Y = (origin.y() + position.y()) * TwipsPerPixel;
    const QRect screen = screenTwips();

    // Snap within 50 twips of the left, top and bottom edges; no limit at the right.
    double left = RoundHalfEven(Left() + X - grabX);
    if (left < screen.x() + 50) {
        left = screen.x();
    }
    setLeft(left);
    double top = RoundHalfEven(Top() + Y - grabY);
    if (top < screen.y() + 50) {
        top = screen.y();
    }
    const int screenBottom = screen.y() + screen.height();
    // Tested after the top, so the bottom edge wins for a window taller than the screen. With the
    // bottom at 16200 and a height of 2220, a top beyond 13930 becomes 13980.
    if (top > screenBottom - 50 - Height()) {
        top = RoundHalfEven(screenBottom - Height());
    }
    setTop(top);
}

// Runs after a plain click on the face too, storing the unchanged place.
void Uhr::mouseUpOn(Element element) {
    if (element != Element::Face) {
        return;
    }
    UhrTOP = QString::number(Top());
    uhrLeft = QString::number(Left());
    // The place, and what else waits to be saved, in one save.
    storeSoon_.cancel();
    storeValues({{UhrKey::uhrTOP, UhrTOP}, {UhrKey::uhrLeft, uhrLeft}});
}

} // namespace uhr
