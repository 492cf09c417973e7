#pragma once

#include "platform/services.h"

#include <QMessageBox>
#include <QString>

#include <memory>

namespace uhr {

// The caption of the program's message boxes.
inline const QString ProgramTitle = QStringLiteral("Uhr");

// The message boxes of the program: application-modal QMessageBoxes with the title as given,
// transient for the window that asked (the active one) and kept above every window, the clock
// on top included.
class QtMessageBoxes final : public MessageBoxes {
public:
    void inform(const QString& title, const QString& text,
                MessageIcon icon = MessageIcon::None) override;
    Answer ask(const QString& title, const QString& text) override;

    // The boxes before they run, for tests and for the two methods above.
    [[nodiscard]] static std::unique_ptr<QMessageBox>
    informBox(const QString& title, const QString& text, MessageIcon icon);
    [[nodiscard]] static std::unique_ptr<QMessageBox> askBox(const QString& title,
                                                             const QString& text);
    // The window a box belongs to: the active modal box, else the active window, else a shown
    // window of the program; null when none is shown.
    [[nodiscard]] static QWidget* owner();
    // Yes only when the Yes button was pressed; Escape or closing the box is No.
    [[nodiscard]] static Answer answerOf(const QMessageBox& box);
};

} // namespace uhr
