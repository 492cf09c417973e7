#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace uhr::test {

// The controls a screen reader must find named: the text fields, the buttons, the lists, and
// the labels and pictures that act on a click. The edit field of an editable list is named
// with its list.
[[nodiscard]] bool NeedsAccessibleName(QWidget* control);

// What a screen reader finds for a control: its name and its role.
[[nodiscard]] QString AccessibleName(QWidget* control);
[[nodiscard]] QAccessible::Role AccessibleRole(QWidget* control);

} // namespace uhr::test
