#pragma once

#include <QComboBox>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace uhr {

// An editable drop-down list as the program's users expect it, not as Qt's defaults make it: a
// typed text stays as typed (no completion from the items, and Enter picks no item, also not one
// that matches in another letter case, and leaving the field picks none), nothing is added to the
// list, and the mouse wheel turns only an open list. An item is chosen only by picking it from
// the list, by mouse or keyboard.
class ListBox : public QComboBox {
public:
    ListBox(QWidget* parent, const QStringList& items, const QString& text);

    // The list opens at least as wide as its longest entry, however narrow the box.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

// Names a control for screen readers; an editable list also names its edit field and its list,
// which they see as controls of their own.
void SetAccessibleName(QWidget* control, const QString& name);
// The same for each control and its name (UTF-8).
void SetAccessibleNames(std::initializer_list<std::pair<QWidget*, const char*>> names);

} // namespace uhr
