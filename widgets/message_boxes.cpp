#include "widgets/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace uhr {

namespace {

// Keeps a box above every other window once it is on the screen: the clock floats above the
// others, and a box beneath it could not be seen. Set before the box is shown, the flag is lost
// on X11 for a transient dialog; once it is mapped the window manager takes it.
class KeepAboveWhenShown final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* box = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, box, [box] {
                if (QWindow* window = box->windowHandle(); window != nullptr && box->isVisible()) {
                    window->setFlag(Qt::WindowStaysOnTopHint, true);
                }
            });
        }
        return false;
    }
};

// The box wraps its text at blanks only: a long name without one (a path, a display named in a
// planted marker) would make it wider than the screen. Such a run gets a place to wrap, an
// invisible zero-width space, every so many characters.
QString wrappable(const QString& text) {
    constexpr int LongestRun = 30;
    QString result;
    result.reserve(text.size() + text.size() / LongestRun);
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongestRun) {
            result += QChar(0x200B);
            run = 1;
        }
        result += c;
    }
    return result;
}

std::unique_ptr<QMessageBox> makeBox(QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons) {
    auto box = std::make_unique<QMessageBox>(icon, title, wrappable(text), buttons,
                                             QtMessageBoxes::owner());
    // Texts are plain: a "<" in a file name must show as typed.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->installEventFilter(new KeepAboveWhenShown(box.get()));
    return box;
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::informBox(const QString& title, const QString& text,
                                                       MessageIcon icon) {
    auto box =
        makeBox(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                title, text, QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    return box;
}

std::unique_ptr<QMessageBox> QtMessageBoxes::askBox(const QString& title, const QString& text) {
    auto box = makeBox(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

QWidget* QtMessageBoxes::owner() {
    // A box asked for from another box stands over that one.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    // No window of the program has the keyboard (the clock is shown without taking it): one that
    // is on the screen.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window) {
            return window;
        }
    }
    return nullptr;
}

Answer QtMessageBoxes::answerOf(const QMessageBox& box) {
    const QAbstractButton* yes = box.button(QMessageBox::Yes);
    return yes != nullptr && box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

void QtMessageBoxes::inform(const QString& title, const QString& text, MessageIcon icon) {
    informBox(title, text, icon)->exec();
}

Answer QtMessageBoxes::ask(const QString& title, const QString& text) {
    const auto box = askBox(title, text);
    box->exec();
    return answerOf(*box);
}

} // namespace uhr
