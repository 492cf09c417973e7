/*
 * Decides which controls must carry an accessible name and reads name and role through Qt's
 * accessibility interface, falling back to an empty name or NoRole when a control has none.
 */
#include "tests/support/accessible_controls.h"

#include "widgets/click_label.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace uhr::test {

bool NeedsAccessibleName(QWidget* control) {
    if (qobject_cast<QLineEdit*>(control) != nullptr) {
        // A combo box is the direct parent of its own edit field, so that field is exempt and the
        // combo box itself must be named.
        return qobject_cast<QComboBox*>(control->parentWidget()) == nullptr;
    }
    return qobject_cast<QAbstractButton*>(control) != nullptr ||
           qobject_cast<QComboBox*>(control) != nullptr ||
           qobject_cast<ClickLabel*>(control) != nullptr ||
           qobject_cast<QListWidget*>(control) != nullptr;
}

QString AccessibleName(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

QAccessible::Role AccessibleRole(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible != nullptr ? accessible->role() : QAccessible::NoRole;
}

} // namespace uhr::test
