#pragma once

#include <array>
#include <string_view>

namespace uhr {

// Drawing units: x to the right, y downwards.
struct PointF {
    float x = 0;
    float y = 0;
};

struct HandPoints {
    PointF hour, minute, second;
};

// Far end points of the three hands for a time text hh:mm:ss shifted by hourOffset hours. The
// near end of every hand is the centre (MitteX, MitteY).
[[nodiscard]] HandPoints HandEndPoints(std::string_view timeText, double hourOffset, float MitteX,
                                       float MitteY, float LaengeStdZ, float LaengeMinZ);

[[nodiscard]] float MinOf(float p, float q);

struct FaceGeometry {
    float MitteX, MitteY, LaengeStdZ, LaengeMinZ;
};

// Centre and hand lengths of a clock drawn in a width x height area (drawing units).
[[nodiscard]] FaceGeometry CentreAndLengths(float width, float height);

struct HourMark {
    float left, top;
    int width, height;
};

// Top-left corner and size of the twelve hour marks, mark 0 at twelve o'clock, clockwise.
[[nodiscard]] std::array<HourMark, 12> HourMarks(float MitteX, float MitteY);

} // namespace uhr
