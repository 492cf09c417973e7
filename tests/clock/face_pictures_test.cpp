/*
 * Checks that each face index renders to a repeatable picture of the requested size, and that an
 * index out of range yields only the background. Pictures are compared whole against an earlier
 * rendering or against a plain fill.
 */
#include "clock/face_pictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace uhr {
namespace {

const QColor Background(212, 208, 200);

// The size is in logical units: 200 x 150 at ratio 2 gives 400 x 300 pixels. Equality of QImages
// includes the format, so a rendering must also be RGB32 to match.
QImage Plain(QSize size, qreal ratio) {
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Background);
    return image;
}

// Every face is read from its SVG each time it is drawn; the picture must not depend on what was
// drawn before or on whether its document was read already.
TEST(FacePictures, AFaceDrawnAgainIsTheSame) {
    const struct {
        const char* name;
        QSize size;
        qreal ratio;
    } sizes[] = {
        {"its own size", {148, 148}, 1},
        {"stretched on a HiDPI screen", {200, 150}, 2},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.name);
        const FacePictures faces;
        std::vector<QImage> first;
        for (int face = 0; face < FacePictures::Count; ++face) {
            first.push_back(faces.render(face, s.size, s.ratio, Background));
        }
        // Going backwards gives each face a different predecessor: face 1 first followed face 0,
        // now it follows face 2.
        for (int face = FacePictures::Count - 1; face >= 0; --face) {
            SCOPED_TRACE(face);
            const QImage again = faces.render(face, s.size, s.ratio, Background);
            ASSERT_EQ(again.size(), s.size * s.ratio);
            // Checked separately because comparing QImages ignores the ratio.
            EXPECT_EQ(again.devicePixelRatio(), s.ratio);
            EXPECT_NE(again, Plain(s.size, s.ratio)) << "nothing drawn";
            EXPECT_EQ(again, first[static_cast<std::size_t>(face)]);
        }
        EXPECT_NE(first[0], first[4]) << "two faces alike";
    }
}

TEST(FacePictures, SizeAndValidityAreKnownBeforeAndAfterDrawing) {
    const FacePictures faces;
    // Only this one renders; the other answers without having drawn anything.
    const FacePictures drawn;
    for (int face = 0; face < FacePictures::Count; ++face) {
        SCOPED_TRACE(face);
        (void)drawn.render(face, {148, 148}, 1, Background);
        EXPECT_TRUE(faces.isValid(face));
        EXPECT_TRUE(drawn.isValid(face));
        EXPECT_FALSE(faces.nativeSize(face).isEmpty());
        EXPECT_EQ(drawn.nativeSize(face), faces.nativeSize(face));
    }
}

TEST(FacePictures, NoSuchFaceIsTheBackgroundAlone) {
    const FacePictures faces;
    // The nearest indexes outside 0 to Count - 1, one at either end.
    for (const int face : {-1, FacePictures::Count}) {
        SCOPED_TRACE(face);
        EXPECT_FALSE(faces.isValid(face));
        EXPECT_EQ(faces.nativeSize(face), QSize(148, 148));
        EXPECT_EQ(faces.render(face, {100, 100}, 1, Background), Plain({100, 100}, 1));
    }
}

} // namespace
} // namespace uhr
