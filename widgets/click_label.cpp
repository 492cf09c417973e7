#include "widgets/click_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace uhr {

namespace {

// What a screen reader sees of a ClickLabel: a button, named by its accessible name or else its
// text, that can be pressed.
class ClickLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(ClickLabel* label)
        : QAccessibleWidget(label, QAccessible::Button) {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const auto* label = static_cast<const ClickLabel*>(widget());
            return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        }
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit static_cast<ClickLabel*>(widget())->clicked();
        }
    }
};

// Qt asks with each class name up the inheritance chain, so a subclass with its own meta-object
// still matches under this name. Null passes the query on to other factories.
QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String("uhr::ClickLabel") && object->isWidgetType()) {
        return new ClickLabelAccessible(static_cast<ClickLabel*>(object));
    }
    return nullptr;
}

void InstallAccessibility() {
    // The static's initialiser runs once, so many labels still register one factory.
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFor);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace

void LeftClick::press(QMouseEvent* event) {
    // Another button cancels a pending click: left down, right down, left up yields false.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

bool LeftClick::release(QMouseEvent* event, const QRect& area) {
    // Qt keeps sending mouse events to the pressed widget even outside it, so the position has to
    // be tested here.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && area.contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    return click;
}

ClickLabel::ClickLabel(QWidget* parent) : ClickLabel(QString(), parent) {}

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    InstallAccessibility();
    setFocusPolicy(Qt::TabFocus);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    rightPressed_ = event->button() == Qt::RightButton;
    click_.press(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Worked out before the flag is cleared; both press states are reset before a signal is
    // emitted, so a slot finds no stale press.
    const bool right = rightPressed_ && event->button() == Qt::RightButton &&
                       rect().contains(event->position().toPoint());
    rightPressed_ = false;
    if (click_.release(event, rect())) {
        emit clicked();
    } else if (right) {
        emit rightClicked();
    }
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    // The context-menu key and Shift+F10 are the keyboard's right press.
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        // A held key emits once; its repeats are still accepted, so they don't reach the parent.
        if (!event->isAutoRepeat()) {
            emit rightClicked();
        }
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) {
            emit clicked();
        }
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    paintFocusFrame();
}

void ClickLabel::paintFocusFrame() {
    if (hasFocus()) {
        // Where the keyboard is, as on a button.
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Also when the program moved the focus here: styles that draw the frame only after a
        // key moved the focus would leave no mark of where the next key goes.
        option.state |= QStyle::State_KeyboardFocusChange;
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace uhr
