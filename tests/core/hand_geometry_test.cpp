/*
 * Checks the geometry of an analogue clock face: centre and hand lengths from the panel size, hand
 * end points from a time text and an hour offset, and the squares that mark the hours.
 * CentreAndLengths supplies the values that the hand tests pass on to HandEndPoints. Coordinates
 * grow to the right and downwards, and many expected values depend on rounding down, so points
 * that look symmetrical can differ by one unit.
 */
#include "core/hand_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace uhr {
namespace {

// The default clock: 2220 twips square, 148 x 148 drawing units.
constexpr float DefaultSide = 148;

struct HandCase {
    const char* name;
    const char* time;
    double offset;
    PointF hour, minute, second;
};

// Exact comparison is intended: end points are whole units, and a tolerance would hide the
// one-unit differences the tables record.
void ExpectPoint(PointF actual, PointF expected, const char* hand) {
    SCOPED_TRACE(hand);
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
}

// Expected points fit rounding the distance from the centre down, then adding it to x and
// subtracting it from y. With a minute hand of 63.36, straight up gives 74 - 63 = 11 but straight
// down gives 74 + 64 = 138. At 06:30 the hour hand stands at 195 degrees: 44 * sin is about -11.4,
// rounded down to -12, so x is 62. Hour 12 must not be reduced to 0, since noon expects x 73 and
// midnight 74.
TEST(HandEndPoints, DefaultClockTable) {
    const HandCase cases[] = {
        {"midnight", "00:00:00", 0, {74, 30}, {74, 11}, {74, 11}},
        {"noon one left of midnight", "12:00:00", 0, {73, 30}, {74, 11}, {74, 11}},
        {"three o'clock", "03:00:00", 0, {118, 74}, {74, 11}, {74, 11}},
        {"half past six, straight down reaches further",
         "06:30:15",
         0,
         {62, 117},
         {74, 138},
         {137, 74}},
        {"quarter to ten, 45 ends below the centre line",
         "09:45:45",
         0,
         {33, 58},
         {10, 75},
         {10, 75}},
        {"ten past ten", "10:10:40", 0, {37, 49}, {128, 43}, {19, 106}},
    };
    const FaceGeometry face = CentreAndLengths(DefaultSide, DefaultSide);
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HandPoints p = HandEndPoints(c.time, c.offset, face.MitteX, face.MitteY,
                                           face.LaengeStdZ, face.LaengeMinZ);
        ExpectPoint(p.hour, c.hour, "hour");
        ExpectPoint(p.minute, c.minute, "minute");
        ExpectPoint(p.second, c.second, "second");
    }
}

TEST(HandEndPoints, OffsetMovesOnlyTheHourHand) {
    const FaceGeometry face = CentreAndLengths(DefaultSide, DefaultSide);
    auto hourHand = [&](const char* time, double offset) {
        return HandEndPoints(time, offset, face.MitteX, face.MitteY, face.LaengeStdZ,
                             face.LaengeMinZ);
    };
    // Index -4: points to eight o'clock, one unit lower in y than 20:00 itself.
    const HandPoints shifted = hourHand("02:00:00", -6);
    const HandPoints evening = hourHand("20:00:00", 0);
    EXPECT_EQ(shifted.hour.x, evening.hour.x);
    // Half of 44 is 22, and a tiny floating-point difference decides whether rounding down yields
    // -22 or -23, hence 96 here and 97 below. Turning index -4 into 20 beforehand would lose this.
    EXPECT_EQ(shifted.hour.y, 96);
    EXPECT_EQ(evening.hour.y, 97);
    EXPECT_EQ(shifted.hour.x, 35);
    // Minute and second hands ignore the offset.
    ExpectPoint(shifted.minute, evening.minute, "minute");
    ExpectPoint(shifted.second, evening.second, "second");
    // Half an hour of offset rounds to the even hour index (2.5 -> 2).
    ExpectPoint(hourHand("02:00:00", 0.5).hour, hourHand("02:00:00", 0).hour, "half to even");
}

TEST(HandEndPoints, HugeOffsetsStayOnTheDial) {
    const FaceGeometry face = CentreAndLengths(DefaultSide, DefaultSide);
    auto hour = [&](double offset) {
        return HandEndPoints("03:20:00", offset, face.MitteX, face.MitteY, face.LaengeStdZ,
                             face.LaengeMinZ)
            .hour;
    };
    // Large indices are reduced by whole days of 24, not 12: 1092 - 45 * 24 = 12. At 03:20 that
    // index means 1092 * 30 + 10 = 32770 degrees, just past the 16-bit limit of 32767. Offsets
    // that are not finite act like 0.
    struct Case {
        const char* name;
        double offset;
        double sameAs; // an offset inside one day that shows the same hour
    } cases[] = {
        {"just beyond the 16-bit angle", 1089, 9}, // index 1092 -> 12
        {"far below", -1100, 4},                   // index -1097 -> 7
        {"a billion hours", 1e9, 16},              // index 1e9+3 -> 19
        {"not a number", std::nan(""), 0},
        {"infinite", std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PointF p = hour(c.offset);
        const PointF q = hour(c.sameAs);
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        // Always within the hour hand's length of the centre.
        EXPECT_LE(std::abs(p.x - face.MitteX), face.LaengeStdZ + 1);
        EXPECT_LE(std::abs(p.y - face.MitteY), face.LaengeStdZ + 1);
    }
}

// The smaller half sets both centre coordinates, not just the lengths: a panel 397 wide and 148
// high expects MitteX 74 rather than 198.5.
TEST(CentreAndLengths, Sizes) {
    struct Case {
        const char* name;
        float width, height;
        FaceGeometry expected;
    } cases[] = {
        {"default 2220 twips", 148, 148, {74, 74, 44, 63.36f}},
        {"1005 twips, radius rounds half to even", 67, 67, {33.5f, 33.5f, 19.8f, 29.48f}},
        {"3000 twips", 200, 200, {100, 100, 58.96f, 84.48f}},
        {"9990 twips", 666, 666, {333, 333, 195.36f, 282.48f}},
        {"open panel: the smaller half wins", 397, 148, {74, 74, 44, 63.36f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceGeometry g = CentreAndLengths(c.width, c.height);
        EXPECT_EQ(g.MitteX, c.expected.MitteX);
        EXPECT_EQ(g.MitteY, c.expected.MitteY);
        EXPECT_EQ(g.LaengeStdZ, c.expected.LaengeStdZ);
        EXPECT_EQ(g.LaengeMinZ, c.expected.LaengeMinZ);
    }
}

TEST(MinOf, TakesTheSecondOnEquality) {
    EXPECT_EQ(MinOf(1, 2), 1);
    EXPECT_EQ(MinOf(2, 1), 1);
    EXPECT_EQ(MinOf(-0.0f, 0.0f), 0.0f);
    // Negative and positive zero compare equal, so only the sign bit shows which argument came
    // back.
    EXPECT_FALSE(std::signbit(MinOf(-0.0f, 0.0f))); // not less, so q
}

TEST(HourMarks, DefaultClock) {
    const auto marks = HourMarks(74, 74);
    struct Case {
        int index;
        // Top left corners, not centres: mark 3 has its centre at 74 + 70 = 144 and its left edge
        // 3 before that, at 141. Mark 9 has top 72 where mark 3 has 71, again from rounding down.
        float left, top;
    } cases[] = {{0, 71, 1}, {3, 141, 71}, {6, 71, 141}, {9, 1, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mark " + std::to_string(c.index));
        const HourMark& m = marks[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(m.left, c.left);
        EXPECT_EQ(m.top, c.top);
    }
    for (const HourMark& m : marks) {
        EXPECT_EQ(m.width, 6);
        EXPECT_EQ(m.height, 6);
        // every mark lies on the ring of radius 70 (within the floor's one unit)
        const double dx = m.left + 3 - 74;
        const double dy = m.top + 3 - 74;
        // An error of up to one unit on each axis adds up to about 1.41 at most, which 1.5 just
        // covers.
        EXPECT_NEAR(std::hypot(dx, dy), 70, 1.5);
    }
}

TEST(HourMarks, LargeClockScalesMarks) {
    const auto marks = HourMarks(333, 333);
    EXPECT_EQ(marks[0].width, 27);
    EXPECT_EQ(marks[0].height, 27);
    // ring radius 333 - 22 = 311; mark 0 centre (333, 22), corner (320, 9)
    EXPECT_EQ(marks[0].left, 320);
    EXPECT_EQ(marks[0].top, 9);
}

} // namespace
} // namespace uhr
