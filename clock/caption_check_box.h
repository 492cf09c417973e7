#pragma once

#include <QCheckBox>

namespace uhr {

// A check box whose caption wraps onto a second line when the box is too narrow for one, as the
// panel's small boxes need.
class CaptionCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] bool hitButton(const QPoint& position) const override;
};

} // namespace uhr
