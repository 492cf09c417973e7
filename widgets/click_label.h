#pragma once

#include <QLabel>

class QMouseEvent;

namespace uhr {

// A click as the windows' pictures and labels take it: a left press and a release over the
// control.
class LeftClick {
public:
    void press(QMouseEvent* event);
    // True when this release ends a click inside area.
    [[nodiscard]] bool release(QMouseEvent* event, const QRect& area);

private:
    bool pressed_ = false;
};

// A label or picture that acts as a button: a left click released over it is a click, and so
// are Space and Enter once it has the keyboard focus, which Tab gives it (a mouse click does
// not take the focus from a text field). Screen readers see a button with its accessible name.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr);
    ClickLabel(const QString& text, QWidget* parent);

signals:
    void clicked();
    // A right press and release over it, or the context-menu key or Shift+F10 while it has
    // the focus.
    void rightClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The frame that shows where the keyboard is, for a subclass that paints itself.
    void paintFocusFrame();

private:
    LeftClick click_;
    bool rightPressed_ = false;
};

} // namespace uhr
