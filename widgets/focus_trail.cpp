/*
 * Remembers which text fields of one window last had the keyboard, so that the focus can leave a
 * control before it hides. Each focus change in the application reaches noteFocus, which puts this
 * window's text fields at the front of fields_; moveOff falls back on that list through lastField.
 * The entries are QPointers, so a destroyed field turns null and is passed over.
 */
#include "widgets/focus_trail.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace uhr {

namespace {

// A trail of a few fields is enough: one is looked for outside a control or two that hide.
constexpr std::size_t TrailLength = 4;

bool CanTakeFocus(const QWidget* control) {
    return control != nullptr && control->isVisible() && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}

// The box that owns a box's own line edit, else the control.
QWidget* FieldOf(QWidget* control) {
    if (auto* box = qobject_cast<QComboBox*>(control ? control->parentWidget() : nullptr);
        box != nullptr && box->lineEdit() == control) {
        return box;
    }
    return control;
}

bool Within(const QWidget* control, const QWidget* area) {
    return area != nullptr && (control == area || area->isAncestorOf(control));
}

} // namespace

bool TakesText(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return !edit->isReadOnly();
    }
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        return box->isEditable();
    }
    return false;
}

FocusTrail::FocusTrail(QWidget* window) : QObject(window), window_(window) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { noteFocus(now); });
}

void FocusTrail::noteFocus(QWidget* now) {
    QWidget* field = FieldOf(now);
    if (field == nullptr || field->window() != window_ || !TakesText(field)) {
        return;
    }
    // The field's older entry goes first, so each field is kept once: with A, B, C in the trail,
    // focus on C gives C, A, B.
    std::erase_if(fields_, [field](const QPointer<QWidget>& kept) {
        return kept.isNull() || kept.data() == field;
    });
    fields_.insert(fields_.begin(), field);
    if (fields_.size() > TrailLength) {
        fields_.resize(TrailLength);
    }
}

QWidget* FocusTrail::lastField(const QWidget* leaving) const {
    for (const QPointer<QWidget>& field : fields_) {
        if (CanTakeFocus(field) && !Within(field, leaving)) {
            return field;
        }
    }
    return nullptr;
}

void FocusTrail::moveOff(const QWidget* leaving, QWidget* next) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        focus = window_->focusWidget(); // the window is not active: where it gives it back
    }
    // Focus that is elsewhere stays where it is; a null leaving also ends here, because Within is
    // then false.
    if (!Within(focus, leaving)) {
        return;
    }
    QWidget* to = nullptr;
    // A null next fails TakesText, so without a wanted field the trail decides.
    if (TakesText(FieldOf(next)) && CanTakeFocus(next) && !Within(next, leaving)) {
        to = next;
    } else {
        to = lastField(leaving);
    }
    if (to != nullptr) {
        to->setFocus(Qt::OtherFocusReason);
    } else {
        window_->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace uhr
