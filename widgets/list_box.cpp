#include "widgets/list_box.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QPointer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include <algorithm>

namespace uhr {

namespace {

// The application's style with a narrower arrow: the boxes are small, and the arrow of the usual
// styles takes a third of them, so that a typed time no longer shows whole.
class NarrowArrowStyle : public QProxyStyle {
public:
    static constexpr int ArrowWidth = 11;
    static constexpr int Frame = 2;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        if (control == CC_ComboBox && (part == SC_ComboBoxArrow || part == SC_ComboBoxEditField)) {
            const QRect all = option->rect;
            QRect r = part == SC_ComboBoxArrow
                          ? QRect(all.right() - ArrowWidth + 1, all.top(), ArrowWidth, all.height())
                          : QRect(all.left() + Frame, all.top() + Frame,
                                  all.width() - ArrowWidth - 2 * Frame, all.height() - 2 * Frame);
            return visualRect(option->direction, all, r);
        }
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
};

} // namespace

ListBox::ListBox(QWidget* parent, const QStringList& items, const QString& text)
    : QComboBox(parent) {
    // One for every list: each proxy makes an application style of its own beneath it.
    static QPointer<NarrowArrowStyle> shared;
    if (shared == nullptr) {
        shared = new NarrowArrowStyle;
        shared->setParent(QCoreApplication::instance());
    }
    setStyle(shared);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Qt's box takes an item that has the typed text when the field loses the focus (Tab, a
    // click elsewhere, another window): leaving the field picks nothing here.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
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
    // Return, and Enter of the keypad (with the keypad modifier), in the edit field choose no
    // item that has the typed text.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(view() != nullptr && view()->isVisible())) {
        event->accept();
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

void SetAccessibleName(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        if (box->lineEdit() != nullptr) {
            box->lineEdit()->setAccessibleName(name);
        }
        box->view()->setAccessibleName(name + QStringLiteral(", Auswahl"));
    }
}

void SetAccessibleNames(std::initializer_list<std::pair<QWidget*, const char*>> names) {
    for (const auto& [control, name] : names) {
        SetAccessibleName(control, QString::fromUtf8(name));
    }
}

} // namespace uhr
