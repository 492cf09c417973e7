#include "platform/list_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace uhr {

ListBox::ListBox(QWidget* parent, const QStringList& items, const QString& text)
    : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    addItems(items);
    setCurrentIndex(-1);
    setEditText(text);
}

void ListBox::showPopup() {
    QAbstractItemView* list = view();
    int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems()) {
        needed += list->verticalScrollBar()->sizeHint().width();
    }
    list->setMinimumWidth(std::max(width(), needed));
    QComboBox::showPopup();
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(view() != nullptr && view()->isVisible())) {
        event->accept(); // Enter in the edit field chooses no item that has the typed text
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ListBox::wheelEvent(QWheelEvent* event) {
    if (view() != nullptr && view()->isVisible()) {
        QComboBox::wheelEvent(event);
    } else {
        event->ignore(); // a closed list keeps its text; the wheel goes to the window beneath
    }
}

} // namespace uhr
