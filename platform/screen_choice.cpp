/*
 * Picks a screen by the window's centre: the first one containing it wins at once, otherwise the
 * smallest squared distance decides, and a tie stays with the earlier screen.
 */
#include "platform/screen_choice.h"

#include <QPoint>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace uhr {

namespace {

// Squared distance from the point to the nearest point of the rectangle; 0 inside.
std::int64_t distanceSquared(const QRect& rect, const QPoint& point) {
    // QRect's right() is left + width - 1, so for a screen from 0 to 1919 a point at x = 1920
    // gives dx = 1.
    const std::int64_t dx =
        point.x() < rect.left() ? rect.left() - point.x() : std::max(0, point.x() - rect.right());
    const std::int64_t dy =
        point.y() < rect.top() ? rect.top() - point.y() : std::max(0, point.y() - rect.bottom());
    return dx * dx + dy * dy;
}

} // namespace

QRect AvailableGeometryFor(const QRect& window, const QList<ScreenArea>& screens) {
    if (screens.isEmpty()) {
        return {};
    }
    if (window.isEmpty()) {
        return screens.front().available;
    }
    const QPoint centre = window.center();
    const ScreenArea* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const ScreenArea& screen : screens) {
        if (screen.geometry.contains(centre)) {
            return screen.available;
        }
        const std::int64_t distance = distanceSquared(screen.geometry, centre);
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    // The list has a screen by now, and its distance replaced the starting maximum, so nearest is
    // set.
    return nearest->available;
}

} // namespace uhr
