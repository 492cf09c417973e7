/*
 * Feeds window rectangles and a fixed pair of screens to AvailableGeometryFor, so the result does
 * not depend on a real display. For a window with a size the screen is chosen by its centre, or by
 * distance where the centre lies on neither, and the answer is that screen's area without its
 * panel.
 */
#include "platform/screen_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace uhr {
namespace {

// Two screens side by side, the right one higher, each with a panel at the bottom.
const ScreenArea kLeft{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
const ScreenArea kRight{QRect(1920, -200, 1280, 1024), QRect(1920, -200, 1280, 984)};

TEST(AvailableGeometryFor, ChoosesTheScreenOfTheWindowCentre) {
    struct Row {
        const char* name;
        QRect window;
        QRect expected;
    };
    // Below the second screen the centre is (2049, 949): 126 under that screen's last row 823, but
    // 130 right of the first one's last column 1919. This holds for the full areas; measured to
    // the area without the panel, the second would be 166 away and lose.
    const std::vector<Row> rows = {
        {"inside the first screen", QRect(100, 100, 200, 200), kLeft.available},
        {"inside the second screen", QRect(2500, 0, 200, 200), kRight.available},
        {"straddling, centre on the second", QRect(1800, 100, 300, 200), kRight.available},
        {"straddling, centre on the first", QRect(1700, 100, 300, 200), kLeft.available},
        {"centre in the panel strip", QRect(100, 1000, 100, 100), kLeft.available},
        {"off to the far right: nearest", QRect(4000, 100, 100, 100), kRight.available},
        {"below the second screen: nearest", QRect(2000, 900, 100, 100), kRight.available},
        {"above the first screen: nearest", QRect(100, -400, 100, 100), kLeft.available},
        {"window without a size: first screen", QRect(2500, 0, 0, 0), kLeft.available},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AvailableGeometryFor(row.window, {kLeft, kRight}), row.expected);
    }
}

TEST(AvailableGeometryFor, NoScreenGivesAnEmptyRectangle) {
    EXPECT_TRUE(AvailableGeometryFor(QRect(0, 0, 100, 100), {}).isNull());
}

} // namespace
} // namespace uhr
