#include "clock/clock_model.h"

#include "clock/hand_lines.h"
#include "clock/label_glyphs.h"
#include "core/hand_geometry.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace uhr {
namespace {

// A face-like background with a different colour in every pixel, so an item drawn twice or not
// at all (exclusive-or hands included) shows as a difference.
QImage Background() {
    QImage image(148, 148, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(x, y, (x * 7 + y * 3) % 256));
        }
    }
    return image;
}

ClockModel Model() {
    ClockModel m;
    m.StdZ.line = {{74, 74}, {74, 30}};
    m.MinZ.line = {{74, 74}, {118, 80}};
    m.SecZ.line = {{74, 74}, {36, 104}};
    for (std::size_t i = 0; i < m.S.size(); ++i) {
        m.S[i] = QRectF(8.0 + 10.0 * static_cast<double>(i), 6, 5, 5);
    }
    m.lbl_time.rect = {44, 95, 60, 14};
    m.lbl_time.text = QStringLiteral("16:22:22");
    m.lbl_date.rect = {30, 40, 88, 14};
    m.lbl_date.text = QStringLiteral("22.12.2026");
    m.lblStadt.rect = {44, 112, 60, 12};
    m.lblStadt.text = QStringLiteral("Tokio");
    m.lblStadt.visible = true;
    return m;
}

// A tick recomposes the frame only in small boxes; drawn box by box, every item must come out
// exactly as in one drawing of the whole window, labels cut by a box edge as well.
TEST(DrawClockItems, DrawingInPiecesGivesTheWholePicture) {
    const ClockModel model = Model();
    QImage whole = Background();
    DrawClockItems(whole, model, QRegion(whole.rect()));
    ASSERT_NE(whole, Background());

    for (const int tile : {7, 10, 37}) {
        SCOPED_TRACE(tile);
        QImage pieces = Background();
        for (int y = 0; y < pieces.height(); y += tile) {
            for (int x = 0; x < pieces.width(); x += tile) {
                DrawClockItems(pieces, model, QRegion(x, y, tile, tile));
            }
        }
        EXPECT_EQ(pieces, whole);
    }
}

// The picture behind the items at a screen's scale: a different colour in every device pixel.
QImage BackgroundAt(int side, qreal ratio) {
    const int device = static_cast<int>(std::ceil(side * ratio));
    QImage image(device, device, QImage::Format_RGB32);
    for (int y = 0; y < device; ++y) {
        for (int x = 0; x < device; ++x) {
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// The clock of the default size as its window models it at a time: hands, marks and labels.
ClockModel ClockAt(const std::string& time) {
    const FaceGeometry g = CentreAndLengths(148, 148);
    ClockModel m;
    const QPointF centre(g.MitteX, g.MitteY);
    const HandPoints hands = HandEndPoints(time, 0, g.MitteX, g.MitteY, g.LaengeStdZ, g.LaengeMinZ);
    m.StdZ.line = {centre, {hands.hour.x, hands.hour.y}};
    m.MinZ.line = {centre, {hands.minute.x, hands.minute.y}};
    m.SecZ.line = {centre, {hands.second.x, hands.second.y}};
    const std::array<HourMark, 12> marks = HourMarks(g.MitteX, g.MitteY);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        m.S[i] = QRectF(marks[i].left, marks[i].top, marks[i].width, marks[i].height);
    }
    m.lbl_time.rect = {36, 91, 76, 17};
    m.lbl_time.text = QStringLiteral("10:08:00");
    m.lbl_date.rect = {36, 44, 76, 17};
    m.lbl_date.text = QStringLiteral("22.12.2026");
    m.lblStadt.rect = {37, 100, 73, 16};
    m.lblStadt.text = QStringLiteral("Tokio");
    m.lblStadt.visible = true;
    return m;
}

// Second after second a tick restores and redraws only the areas of the second hand before and
// after; at every scale of the screen, fractional ones included, every pixel it repaints must be
// the whole picture's: no edge of an hour mark's smoothing lost where the hand passed near it.
TEST(RecomposeFrame, EveryRepaintedPixelIsTheWholePictureAtEveryScale) {
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(ratio));
        const QImage background = BackgroundAt(148, ratio);
        ClockModel model = ClockAt("10:08:00");
        QImage frame = background;
        LabelGlyphs labels;
        RecomposeFrame(background, frame, model, QRegion(0, 0, 148, 148), labels);
        for (int second = 1; second < 60; ++second) {
            const ClockModel before = model;
            const std::string time = second < 10 ? "10:08:0" + std::to_string(second)
                                                 : "10:08:" + std::to_string(second);
            model = ClockAt(time);
            const QRegion dirty = HandArea(before.SecZ) + HandArea(model.SecZ);
            RecomposeFrame(background, frame, model, dirty, labels);

            QImage whole = background;
            DrawClockItems(whole, model, QRegion(0, 0, 148, 148));
            int differing = 0;
            QPoint first;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    if (frame.pixel(x, y) != whole.pixel(x, y) && differing++ == 0) {
                        first = QPoint(x, y);
                    }
                }
            }
            ASSERT_EQ(differing, 0)
                << "at " << time << ", first at device pixel " << first.x() << "," << first.y();
        }
    }
}

TEST(DrawClockItems, NothingIsDrawnOutsideTheClip) {
    const ClockModel model = Model();
    QImage image = Background();
    const QRect clip(60, 90, 30, 12); // across the time label and the second hand's path
    DrawClockItems(image, model, QRegion(clip));
    const QImage before = Background();
    int changedInside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != before.pixel(x, y)) {
                ASSERT_TRUE(clip.contains(x, y)) << x << "," << y;
                ++changedInside;
            }
        }
    }
    EXPECT_GT(changedInside, 0);
}

// A tick repaints only the areas of the hand before and after; every pixel the move changes must
// lie in them, or the old hand leaves a trail. Each second of a minute, for the thin smoothed
// second hand and the wide exclusive-or hour hand, on a large and a small clock.
TEST(HandArea, CoversEveryPixelAHandMoveChanges) {
    struct Hand {
        const char* name;
        qreal width;
        bool exclusiveOr;
        qreal length;
    } hands[] = {
        {"second hand", 2, false, 60},
        {"hour hand", 6, true, 40},
        {"minute hand on a small clock", 4, true, 20},
    };
    const QPointF centre(74, 74);
    for (const Hand& h : hands) {
        for (int second = 0; second < 60; ++second) {
            SCOPED_TRACE(std::string(h.name) + " at second " + std::to_string(second));
            auto at = [&](int s) {
                const double angle = s * 6 * 3.14159265358979 / 180;
                HandLine hand{{centre, centre + QPointF(std::floor(h.length * std::sin(angle)),
                                                        -std::floor(h.length * std::cos(angle)))},
                              h.exclusiveOr ? QColor(Qt::white) : QColor(Qt::red),
                              h.width,
                              h.exclusiveOr};
                QImage image = Background();
                const QRegion all(image.rect());
                if (hand.exclusiveOr) {
                    DrawXorLine(image, hand.line.p1(), hand.line.p2(), hand.width, hand.colour,
                                all);
                } else {
                    DrawSmoothLine(image, hand.line.p1(), hand.line.p2(), hand.width, hand.colour,
                                   all);
                }
                return std::pair(hand, image);
            };
            const auto [before, was] = at(second);
            const auto [after, is] = at(second + 1);
            const QRegion repainted = HandArea(before) + HandArea(after);
            for (int y = 0; y < was.height(); ++y) {
                for (int x = 0; x < was.width(); ++x) {
                    if (was.pixel(x, y) != is.pixel(x, y)) {
                        ASSERT_TRUE(repainted.contains(QPoint(x, y))) << x << "," << y;
                    }
                }
            }
            // the second hand, repainted every tick: far less than the box around both positions
            const QRect box = repainted.boundingRect();
            qint64 pixels = 0;
            for (const QRect& r : repainted) {
                pixels += qint64(r.width()) * r.height();
            }
            if (!h.exclusiveOr && second % 15 > 2 && second % 15 < 13) {
                EXPECT_LT(pixels, qint64(box.width()) * box.height() * 3 / 4);
            }
        }
    }
}

// The hands drawn in short row spans are the hands drawn over their whole box: every pixel whose
// centre lies within half the width of the line changes, and no other.
TEST(HandLines, ExclusiveOrTakesEveryPixelOnTheLineAndNoOther) {
    const QPointF centre(74, 74);
    for (const qreal width : {4.0, 6.0}) {
        for (const QPointF end : {QPointF(74, 30), QPointF(118, 80), QPointF(36, 104),
                                  QPointF(100, 74), QPointF(73, 110), QPointF(75, 31)}) {
            SCOPED_TRACE(std::to_string(width) + " to " + std::to_string(end.x()) + "," +
                         std::to_string(end.y()));
            QImage image = Background();
            DrawXorLine(image, centre, end, width, Qt::white, QRegion(image.rect()));
            const QImage plain = Background();
            const QLineF line(centre, end);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QPointF p(x + 0.5, y + 0.5);
                    // distance to the segment
                    const QPointF d = line.p2() - line.p1();
                    const qreal t = std::clamp(QPointF::dotProduct(p - line.p1(), d) /
                                                   QPointF::dotProduct(d, d),
                                               0.0, 1.0);
                    const QPointF q = line.p1() + t * d - p;
                    const bool on = QPointF::dotProduct(q, q) <= width * width / 4;
                    ASSERT_EQ(image.pixel(x, y) != plain.pixel(x, y), on) << x << "," << y;
                }
            }
        }
    }
}

// The smoothed second hand and the round hour marks (a line of no length) reach as far as their
// smoothed edge: every device pixel whose centre lies within half the width and half a pixel of
// the line takes some of its colour, and no pixel beyond; near 3 and 9 o'clock, where the hand
// lies level, as in every other direction and at every scale.
TEST(HandLines, TheSmoothedLineReachesItsWholeEdge) {
    const QPointF centre(74, 74);
    struct Line {
        const char* name;
        QPointF to;
        qreal width;
    } lines[] = {
        {"second hand at 3", {134, 74}, 2},
        {"second hand at 9", {14, 74}, 2},
        {"second hand just past 3", {134, 77}, 2},
        {"second hand at 12", {74, 14}, 2},
        {"second hand at 6", {74, 134}, 2},
        {"second hand slanted", {116, 116}, 2},
        {"an hour mark", centre, 5},
    };
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const Line& l : lines) {
            SCOPED_TRACE(std::string(l.name) + " at scale " + std::to_string(ratio));
            const QImage plain = BackgroundAt(148, ratio);
            QImage image = plain;
            DrawSmoothLine(image, centre, l.to, l.width, Qt::red, QRegion(0, 0, 148, 148));
            const double radius = l.width / 2 * ratio;
            const QPointF a = centre * ratio;
            const QPointF d = (l.to - centre) * ratio;
            const qreal lengthSquared = QPointF::dotProduct(d, d);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QPointF p(x + 0.5, y + 0.5);
                    const qreal t =
                        lengthSquared > 0
                            ? std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0)
                            : 0.0;
                    const QPointF q = a + t * d - p;
                    const double distance = std::sqrt(QPointF::dotProduct(q, q));
                    const bool changed = image.pixel(x, y) != plain.pixel(x, y);
                    if (distance < radius + 0.45) {
                        ASSERT_TRUE(changed) << "edge cut at " << x << "," << y;
                    } else if (distance >= radius + 0.5) {
                        ASSERT_FALSE(changed) << "beyond the edge at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// The smoothed edge takes the line's colour by how much of the pixel the line covers, rounded to
// the nearest of 255 steps (half up): white over black gives that coverage in every channel.
TEST(HandLines, TheSmoothedEdgeIsBlendedByItsRoundedCoverage) {
    const struct {
        const char* name;
        qreal lineY;
        int row;
        int channel;
    } rows[] = {
        {"half covered", 74.5, 73, 128}, // 127.5 rounds up
        {"half covered below", 74.5, 75, 128}, {"inside", 74.5, 74, 255},
        {"three quarters", 74.25, 73, 191}, // 191.25
        {"a quarter", 74.25, 75, 64},       // 63.75
        {"beyond the edge", 74.25, 72, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image(148, 148, QImage::Format_RGB32);
        image.fill(Qt::black);
        DrawSmoothLine(image, {20, row.lineY}, {120, row.lineY}, 2, Qt::white,
                       QRegion(0, 0, 148, 148));
        EXPECT_EQ(image.pixel(70, row.row), qRgb(row.channel, row.channel, row.channel));
    }
}

} // namespace
} // namespace uhr
