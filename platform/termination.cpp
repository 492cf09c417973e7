#include "platform/termination.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace uhr {

void CloseModalWindowsThen(std::function<void()> then) {
    // A message box runs an event loop of its own; what asked for it is still waiting for the
    // answer, so the windows may only close once that loop has ended.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        then();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
    QTimer::singleShot(
        10, qApp, [then = std::move(then)]() mutable { CloseModalWindowsThen(std::move(then)); });
}

} // namespace uhr
