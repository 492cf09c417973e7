/*
 * Computes where a clock's hands and hour marks are drawn. CentreAndLengths derives centre and
 * hand lengths from the area, values of the kind HandEndPoints and HourMarks take. Angles run
 * clockwise from twelve, so x grows with the sine and y, pointing down, shrinks with the cosine.
 */
#include "core/hand_geometry.h"

#include "core/rounding.h"
#include "core/time_text.h"

#include <cmath>
#include <cstdint>

namespace uhr {

namespace {

// Deliberately a little short of the true value: the clock's exact end points depend on it.
constexpr double Pi = 3.14159265358979;
constexpr double Degree = Pi / 180;

// The hour angle is a 16-bit number of degrees: hour index x 30 + at most 29.
constexpr double MinHourIndex = -1092;
// 1091 x 30 + 29 = 32759 still fits into 16 bits; 1092 would give up to 32789.
constexpr double MaxHourIndex = 1091;

std::int16_t HourIndex(double hour, double hourOffset) {
    double shifted = hour + hourOffset;
    // An endless or undefined offset leaves the hour unshifted.
    if (!std::isfinite(shifted)) {
        shifted = hour;
    }
    double index = RoundHalfEven(shifted);
    if (index < MinHourIndex || index > MaxHourIndex) {
        // Beyond the 16-bit angle: the same hand position within one day.
        index = std::fmod(index, 24.0);
        // fmod keeps the sign: -1100 leaves -20, which becomes 4.
        if (index < 0) {
            index += 24.0;
        }
    }
    return static_cast<std::int16_t>(index);
}

PointF EndPoint(float length, double angle, float MitteX, float MitteY) {
    // The floor makes the tiny shortfall of Pi visible: at 30 degrees a length of 80 gives 39, not
    // 40.
    const double x = std::floor(length * std::sin(angle)) + MitteX;
    const double y = MitteY - std::floor(length * std::cos(angle));
    return {static_cast<float>(x), static_cast<float>(y)};
}

} // namespace

HandPoints HandEndPoints(std::string_view timeText, double hourOffset, float MitteX, float MitteY,
                         float LaengeStdZ, float LaengeMinZ) {
    const TimeOfDay time = TimeFields(timeText);
    const auto second = static_cast<std::int16_t>(time.second);
    const auto minute = static_cast<std::int16_t>(time.minute);
    const std::int16_t hourIndex = HourIndex(time.hour, hourOffset);
    // One degree per two minutes, in whole degrees: 10:59 gives 10 x 30 + 29 = 329.
    const auto hourAngle = static_cast<std::int16_t>(hourIndex * 30 + minute / 2);

    const double rh = Degree * hourAngle;
    const double rm = (Degree * 6) * minute;
    const double rs = (Degree * 6) * second;
    return {EndPoint(LaengeStdZ, rh, MitteX, MitteY), EndPoint(LaengeMinZ, rm, MitteX, MitteY),
            EndPoint(LaengeMinZ, rs, MitteX, MitteY)};
}

float MinOf(float p, float q) {
    return p < q ? p : q;
}

FaceGeometry CentreAndLengths(float width, float height) {
    // The centre is (r, r), so in an area of 200 x 100 it lies at (50, 50), not in the middle.
    const float r = MinOf(width / 2, height / 2);
    const auto n = static_cast<std::int32_t>(RoundHalfEven(r));
    // Whole-number division, so the margin grows in steps: r = 120 gives (120 - 4) x 0.88 =
    // 102.08, and the hour hand (120 - 40) x 0.88 = 70.4.
    const auto minuteLength = static_cast<float>((r - static_cast<double>((n / 50) * 2)) * 0.88);
    const auto hourLength = static_cast<float>((r - static_cast<double>(n / 3)) * 0.88);
    return {r, r, hourLength, minuteLength};
}

std::array<HourMark, 12> HourMarks(float MitteX, float MitteY) {
    const auto roundX = static_cast<std::int32_t>(RoundHalfEven(MitteX));
    const auto roundY = static_cast<std::int32_t>(RoundHalfEven(MitteY));
    const int width = roundX / 12;
    const int height = roundY / 12;
    // The marks' centres lie a fifteenth inside the edge: MitteX 150 gives 140. With MitteY 150
    // too, mark 0 is 12 x 12 with its corner at (144, 4).
    const double rx = MitteX - static_cast<double>(roundX / 15);
    const double ry = MitteY - static_cast<double>(roundY / 15);

    std::array<HourMark, 12> marks{};
    for (int i = 0; i < 12; ++i) {
        const double rho = (Degree * i) * 30;
        const auto x = static_cast<float>(std::floor(rx * std::sin(rho)) + MitteX);
        const auto y = static_cast<float>(MitteY - std::floor(ry * std::cos(rho)));
        marks[static_cast<std::size_t>(i)] = {x - static_cast<float>(width / 2),
                                              y - static_cast<float>(height / 2), width, height};
    }
    return marks;
}

} // namespace uhr
