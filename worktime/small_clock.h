#pragma once

#include "worktime/sheet_look.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace uhr {

// A line of the window in twips, as the hands StdZ, MinZ and SecZ are set.
struct TwipsLine {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

    friend bool operator==(const TwipsLine&, const TwipsLine&) = default;
};

// The picture imgClock with the three hands drawn above it: the hour and minute hands light
// yellow by exclusive-or with the face beneath, the second hand plain red.
class SmallClock : public ClickLabel {
    Q_OBJECT
public:
    explicit SmallClock(QWidget* parent);

    // The hands in the window's twips; the picture sits at its own place in the window.
    void setHands(const TwipsLine& hour, const TwipsLine& minute, const TwipsLine& second);

    // The picture as it is painted, at the given device pixel ratio.
    [[nodiscard]] QImage render(qreal devicePixelRatio) const;

    // The face alone, as the hands are drawn onto it.
    [[nodiscard]] QImage face(qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QPointF local(float xTwips, float yTwips) const;

    TwipsLine hour_, minute_, second_;
    mutable QImage face_; // drawn once per size and pixel ratio
};

} // namespace uhr
