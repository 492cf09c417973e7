#include "clock/clock_model.h"

#include <gtest/gtest.h>

#include <QImage>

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

} // namespace
} // namespace uhr
