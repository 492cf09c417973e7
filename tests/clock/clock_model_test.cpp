#include "clock/clock_model.h"

#include "clock/hand_lines.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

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

} // namespace
} // namespace uhr
