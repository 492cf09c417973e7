#pragma once

#include <QList>
#include <QRect>

namespace uhr {

struct ScreenArea {
    QRect geometry;  // the whole screen, in logical pixels
    QRect available; // without panels and task bars
};

// The available geometry of the screen that holds the window's centre, else of the screen nearest
// to it; for a window without a size, that of the first screen (put the primary one first). An
// empty rectangle when there is no screen.
[[nodiscard]] QRect AvailableGeometryFor(const QRect& window, const QList<ScreenArea>& screens);

} // namespace uhr
