#include "clock/label_glyphs.h"

#include "clock/clock_model.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace uhr {
namespace {

// Every pixel different, so a glyph blended twice, in the wrong place or not at all shows.
QImage Background(qreal ratio) {
    QImage image(QSize(148, 148) * ratio, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// What Qt draws for the label's glyph run in one go.
QImage QtDrawn(const LabelGlyphs::Run& run, qreal ratio, QColor colour) {
    QImage image = Background(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(colour);
    QGlyphRun glyphs;
    glyphs.setRawFont(run.font);
    glyphs.setGlyphIndexes(run.glyphs);
    glyphs.setPositions(run.positions);
    painter.drawGlyphRun(QPointF(0, 0), glyphs);
    return image;
}

QRect Ink(const QImage& image) {
    const QImage plain = Background(image.devicePixelRatio());
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != plain.pixel(x, y)) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}

struct LabelCase {
    const char* name;
    const char* text;
    qreal pointSize;
    bool bold;
    QRectF rect;
};

const LabelCase Labels[] = {
    {"time at the default size", "16:22:22", 8.25, true, {36, 87, 76, 17}},
    {"time at midnight", "00:00:00", 8.25, true, {36, 87, 76, 17}},
    {"time on a larger clock", "23:59:59", 12.3, true, {35.3, 40.2, 113.4, 25.1}},
    {"German date", "22.12.2026", 8.25, true, {36, 44, 76, 17}},
    {"date with a month name", "22 Dec 2026", 8.25, true, {36, 44, 76, 17}},
    {"city", "München", 6.75, false, {37.5, 99, 73, 16}},
};

// The pictures kept between ticks give, tick after tick and in every pixel ratio, exactly what Qt
// draws for the run; the run sits where Qt's drawText puts the label.
TEST(LabelGlyphs, DrawsWhatQtDrawsForTheRun) {
    const QColor orange(255, 128, 0);
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        LabelGlyphs labels;
        for (const LabelCase& c : Labels) {
            SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio));
            const QFont font = LabelFont(c.pointSize, c.bold);
            const QString text = QString::fromUtf8(c.text);
            const std::optional<LabelGlyphs::Run> run = labels.layout(text, font, c.rect);
            ASSERT_TRUE(run.has_value());
            const QImage expected = QtDrawn(*run, ratio, orange);
            for (int tick = 0; tick < 2; ++tick) { // made, then from what was kept
                QImage image = Background(ratio);
                ASSERT_TRUE(
                    labels.draw(image, text, font, c.rect, orange, QRegion(0, 0, 148, 148)));
                EXPECT_EQ(image, expected) << "tick " << tick;
            }
            if (ratio == 1) {
                QImage byQt = Background(1);
                QPainter painter(&byQt);
                painter.setFont(font);
                painter.setPen(orange);
                painter.drawText(c.rect, Qt::AlignCenter | Qt::TextDontClip, text);
                painter.end();
                const QRect a = Ink(expected);
                const QRect b = Ink(byQt);
                EXPECT_LE(std::abs(a.left() - b.left()), 1) << a.left() << " " << b.left();
                EXPECT_LE(std::abs(a.top() - b.top()), 1) << a.top() << " " << b.top();
                EXPECT_EQ(a.size(), b.size());
            }
        }
    }
}

// The window's backing store holds the same opaque pixels in whichever 32-bit format the platform
// chose (premultiplied under xcb): a label drawn into it is the label drawn into the frame.
TEST(LabelGlyphs, DrawsAlikeIntoEveryOpaque32BitFormat) {
    const QColor orange(255, 128, 0);
    const QFont font = LabelFont(8.25, true);
    const QRectF rect(36, 87, 76, 17);
    LabelGlyphs labels;
    QImage expected = Background(1);
    ASSERT_TRUE(labels.draw(expected, "16:22:22", font, rect, orange, QRegion(0, 0, 148, 148)));
    for (const QImage::Format format :
         {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
        SCOPED_TRACE(static_cast<int>(format));
        QImage image = Background(1).convertToFormat(format);
        ASSERT_TRUE(labels.draw(image, "16:22:22", font, rect, orange, QRegion(0, 0, 148, 148)));
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected);
    }
    QImage other = Background(1).convertToFormat(QImage::Format_RGB16);
    EXPECT_FALSE(labels.draw(other, "16:22:22", font, rect, orange, QRegion(0, 0, 148, 148)));
}

// A second after a second: the digits change in their places and each is drawn where it belongs.
TEST(LabelGlyphs, ChangedDigitsAreDrawnInTheirPlaces) {
    const QColor orange(255, 128, 0);
    const QFont font = LabelFont(8.25, true);
    const QRectF rect(36, 87, 76, 17);
    LabelGlyphs labels;
    for (const char* time : {"10:20:33", "10:20:34", "10:21:00", "19:59:59", "10:20:33"}) {
        SCOPED_TRACE(time);
        const QString text = QString::fromLatin1(time);
        QImage image = Background(1);
        ASSERT_TRUE(labels.draw(image, text, font, rect, orange, QRegion(0, 0, 148, 148)));
        LabelGlyphs fresh;
        EXPECT_EQ(image, QtDrawn(*fresh.layout(text, font, rect), 1, orange));
    }
}

// Only the pixels inside the clip change; a text Qt must shape, or one with a character the
// label's font lacks, is left to Qt, nothing drawn.
TEST(LabelGlyphs, KeepsToTheClipAndLeavesShapedTextsToQt) {
    // The texts below are chosen for the tests' own fonts, the DejaVu ones (beside Qt's generic
    // names).
    const QStringList generic = {"Monospace", "Sans Serif", "Serif"};
    for (const QString& family : QFontDatabase::families()) {
        ASSERT_TRUE(family.startsWith(QStringLiteral("DejaVu")) || generic.contains(family))
            << family.toStdString() << ": the tests see the machine's fonts; run them through "
            << "ctest, which gives them their fonts.conf (FONTCONFIG_FILE)";
    }
    const QColor orange(255, 128, 0);
    const QFont font = LabelFont(8.25, true);
    LabelGlyphs labels;
    QImage image = Background(1);
    const QRect clip(60, 90, 12, 30);
    ASSERT_TRUE(labels.draw(image, "16:22:22", font, {36, 87, 76, 17}, orange, QRegion(clip)));
    const QRect ink = Ink(image);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(clip.contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();

    // Arabic, which DejaVu Sans has in its joined forms; an umbrella, which DejaVu Sans has but
    // not the label's DejaVu Serif, so Qt takes it from there; Kanji, which no font here has; two
    // lines.
    ASSERT_FALSE(QRawFont::fromFont(font).supportsCharacter(U'\u2602'));
    for (const char* text :
         {"\u0633\u0644\u0627\u0645", "\u2602", "\u6771\u4eac", "zwei\nZeilen"}) {
        SCOPED_TRACE(text);
        QImage untouched = Background(1);
        EXPECT_FALSE(labels.draw(untouched, QString::fromUtf8(text), font, {36, 87, 76, 17}, orange,
                                 QRegion(0, 0, 148, 148)));
        EXPECT_EQ(DifferingPixels(untouched, Background(1)), 0);
    }
}

// A CJK font of the machine's, when it has one: those that desktops bring.
QString InstalledCjkFont() {
    for (const char* path : {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc",
                             "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                             "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}) {
        if (QFileInfo::exists(QString::fromLatin1(path))) {
            return QString::fromLatin1(path);
        }
    }
    return {};
}

// Where a font for Kanji is at hand, Qt draws "東京" with it beside the label's font. The label's
// own drawing then gives what Qt's drawText gives, pixel for pixel, or leaves the label untouched.
TEST(LabelGlyphs, DrawsATextOfAnotherFontAsQtDoesOrNotAtAll) {
    const QString file = InstalledCjkFont();
    if (file.isEmpty()) {
        GTEST_SKIP() << "no CJK font installed (fonts-noto-cjk, fonts-wqy-zenhei or "
                        "fonts-droid-fallback)";
    }
    const int id = QFontDatabase::addApplicationFont(file);
    ASSERT_NE(id, -1) << file.toStdString();
    const struct Added {
        int id;
        ~Added() { QFontDatabase::removeApplicationFont(id); }
    } added{id};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);

    const QColor orange(255, 128, 0);
    const QString text = QString::fromUtf8("\u6771\u4eac");
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        for (const LabelCase& c : Labels) {
            SCOPED_TRACE(std::string("in the font and place of the ") + c.name + " at ratio " +
                         std::to_string(ratio));
            const QFont font = LabelFont(c.pointSize, c.bold);
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            ASSERT_EQ(runs.size(), 1);
            ASSERT_TRUE(families.contains(runs.front().rawFont().familyName()))
                << runs.front().rawFont().familyName().toStdString();

            QImage byQt = Background(ratio);
            QPainter painter(&byQt);
            painter.setFont(font);
            painter.setPen(orange);
            painter.drawText(c.rect, Qt::AlignCenter | Qt::TextDontClip, text);
            painter.end();

            LabelGlyphs labels;
            QImage image = Background(ratio);
            if (labels.draw(image, text, font, c.rect, orange, QRegion(0, 0, 148, 148))) {
                EXPECT_EQ(DifferingPixels(image, byQt), 0);
            } else {
                EXPECT_EQ(DifferingPixels(image, Background(ratio)), 0);
            }
        }
    }
}

// A tick redraws only where the label changed: the background restored there and the new text
// drawn into it must give the label as drawn afresh.
TEST(LabelGlyphs, RedrawingOnlyTheChangedGlyphsGivesTheNewLabel) {
    const QColor orange(255, 128, 0);
    const QFont font = LabelFont(8.25, true);
    const QRectF rect(36, 87, 76, 17);
    const struct {
        const char* before;
        const char* after;
    } ticks[] = {
        {"10:20:33", "10:20:34"}, {"10:20:39", "10:20:40"},     {"10:59:59", "11:00:00"},
        {"23:59:59", "00:00:00"}, {"22.12.2026", "23.12.2026"}, {"31.12.2026", "01.01.2027"},
    };
    for (const qreal ratio : {1.0, 1.5}) {
        for (const auto& t : ticks) {
            SCOPED_TRACE(std::string(t.before) + " to " + t.after + " at " + std::to_string(ratio));
            LabelGlyphs labels;
            const QRegion all(0, 0, 148, 148);
            QImage image = Background(ratio);
            ASSERT_TRUE(labels.draw(image, t.before, font, rect, orange, all));
            const std::optional<QRegion> changed =
                labels.changedArea(t.before, t.after, font, rect, image.size(), ratio);
            ASSERT_TRUE(changed.has_value());
            EXPECT_FALSE(changed->isEmpty());
            const QString a = QString::fromLatin1(t.before);
            const QString b = QString::fromLatin1(t.after);
            int differing = 0;
            for (qsizetype i = 0; i < a.size(); ++i) {
                differing += a[i] != b[i];
            }
            if (differing == 1) { // one glyph: a small part of the label
                EXPECT_LT(changed->boundingRect().width(), rect.width() / 4);
            }
            // restore the background where the label changes, then draw the new text there
            const QImage plain = Background(ratio);
            QPainter restore(&image);
            restore.setClipRegion(*changed);
            restore.drawImage(QPointF(0, 0), plain);
            restore.end();
            ASSERT_TRUE(labels.draw(image, t.after, font, rect, orange, *changed));

            QImage fresh = Background(ratio);
            LabelGlyphs other;
            ASSERT_TRUE(other.draw(fresh, t.after, font, rect, orange, all));
            EXPECT_EQ(image, fresh);
        }
    }
    // a label not drawn yet, or a text of another form: the whole label is redrawn
    LabelGlyphs labels;
    EXPECT_FALSE(labels.changedArea("10:00:00", "10:00:01", font, rect, QSize(148, 148), 1));
    QImage image = Background(1);
    ASSERT_TRUE(labels.draw(image, "9:59:59", font, rect, orange, QRegion(0, 0, 148, 148)));
    EXPECT_FALSE(labels.changedArea("9:59:59", "10:00:00", font, rect, QSize(148, 148), 1));
}

} // namespace
} // namespace uhr
