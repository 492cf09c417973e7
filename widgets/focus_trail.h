#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace uhr {

// Whether a control takes typed text: a line edit, or a box the user types into.
[[nodiscard]] bool TakesText(const QWidget* control);

// The text fields of one window that last had the keyboard, newest first. A control that hides
// or is disabled while it has the focus would hand it to the next control in the Tab chain,
// which may be a button: a blank typed next would press it. Before that, the window gives the
// focus back to a field the user had (or takes it itself).
class FocusTrail : public QObject {
public:
    explicit FocusTrail(QWidget* window);

    // The newest field of the trail that can take the focus now and lies outside leaving.
    [[nodiscard]] QWidget* lastField(const QWidget* leaving = nullptr) const;

    // When the focus is in leaving: to next if that is a field that can take it, else to the
    // newest field of the trail outside leaving, else to the window. Called before leaving hides
    // or is disabled.
    void moveOff(const QWidget* leaving, QWidget* next = nullptr);

private:
    void noteFocus(QWidget* now);

    QWidget* window_;
    std::vector<QPointer<QWidget>> fields_;
};

} // namespace uhr
