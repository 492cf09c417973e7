#include "widgets/message_boxes.h"

#include <QAbstractButton>

namespace uhr {

namespace {

std::unique_ptr<QMessageBox> makeBox(QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons) {
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons);
    // Texts are plain: a "<" in a file name must show as typed.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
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
