#include "clock/label_glyphs.h"

#include "clock/device_pixels.h"
#include "clock/pixel_blend.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace uhr {

namespace {

// Labels and glyph pictures kept: a few labels, and every digit in every place of the time label
// at two sizes, with room to spare.
constexpr std::size_t MaxPlaced = 8;
constexpr std::size_t MaxGlyphs = 512;

const QString Digits = QStringLiteral("0123456789");

// True when every digit of the font is as wide as the others: then a text's digits can be
// exchanged without moving any glyph.
bool TabularDigits(const QRawFont& font) {
    const QList<quint32> glyphs = font.glyphIndexesForString(Digits);
    if (glyphs.size() != Digits.size() || glyphs.contains(0u)) {
        return false;
    }
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    return std::all_of(advances.begin(), advances.end(),
                       [&](const QPointF& a) { return a == advances.front(); });
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString DigitPattern(QString text) {
    for (QChar& c : text) {
        if (IsDigit(c)) {
            c = u'0';
        }
    }
    return text;
}

// Whether text has the pattern, without making a new string on every tick.
bool HasPattern(const QString& text, const QString& pattern, bool tabular) {
    if (!tabular) {
        return text == pattern;
    }
    if (text.size() != pattern.size()) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsDigit(text[i]) ? pattern[i] != u'0' : pattern[i] != text[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

LabelGlyphs::Placed* LabelGlyphs::find(const QString& text, const QFont& font, const QRectF& rect,
                                       qreal ratio) {
    for (Placed& p : placed_) {
        if (p.pixelSize == font.pixelSize() && p.weight == font.weight() && p.ratio == ratio &&
            p.rect == rect && p.family == font.family() && HasPattern(text, p.pattern, p.tabular)) {
            return &p;
        }
    }
    return nullptr;
}

LabelGlyphs::Placed* LabelGlyphs::place(const QString& text, const QFont& font, const QRectF& rect,
                                        qreal ratio) {
    if (Placed* known = find(text, font, rect, ratio)) {
        return known->usable ? known : nullptr;
    }
    if (placed_.size() >= MaxPlaced) {
        pictureCount_ = 0;
        placed_.clear();
    }
    const QRawFont primary = QRawFont::fromFont(font);
    const bool tabular = primary.isValid() && TabularDigits(primary);
    Placed& placed = placed_.emplace_back();
    placed.pattern = tabular ? DigitPattern(text) : text;
    placed.family = font.family();
    placed.pixelSize = font.pixelSize();
    placed.weight = font.weight();
    placed.ratio = ratio;
    placed.rect = rect;
    placed.tabular = tabular;

    // One line, never wrapped, centred in the rectangle even where it is wider, as drawText does.
    QTextLayout layout(placed.pattern, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return nullptr;
    }
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!oneLine || runs.size() != 1) {
        return nullptr;
    }
    const QGlyphRun& run = runs.front();
    // Only the label's own font: for a text Qt takes from a fallback font (Kanji from Noto CJK,
    // say) its drawText gives other pixels than this run. And the glyphs must be the characters
    // one by one, so a character can be looked up alone.
    if (run.rawFont() != primary ||
        run.glyphIndexes() != run.rawFont().glyphIndexesForString(placed.pattern)) {
        return nullptr;
    }
    const QPointF origin(rect.x() + (rect.width() - line.naturalTextWidth()) / 2,
                         rect.y() + (rect.height() - line.height()) / 2);
    placed.positions = run.positions();
    for (QPointF& p : placed.positions) {
        p += origin;
    }
    placed.font = run.rawFont();
    placed.pictures.resize(static_cast<std::size_t>(placed.positions.size()));
    placed.usable = true;
    return &placed;
}

std::optional<LabelGlyphs::Run> LabelGlyphs::layout(const QString& text, const QFont& font,
                                                    const QRectF& rect) {
    const Placed* placed = place(text, font, rect, 1);
    if (placed == nullptr) {
        return std::nullopt;
    }
    QList<quint32> glyphs;
    if (!glyphsOf(*placed, text, glyphs)) {
        return std::nullopt;
    }
    return Run{placed->font, glyphs, placed->positions};
}

const LabelGlyphs::Glyph& LabelGlyphs::glyph(QSize deviceSize, Placed& placed, qsizetype place,
                                             quint32 index) {
    std::vector<Glyph>& pictures = placed.pictures[static_cast<std::size_t>(place)];
    for (const Glyph& g : pictures) {
        if (g.index == index) {
            return g;
        }
    }
    // Drawn by Qt at its place in an image as large as the target, so it is rasterised as in the
    // whole run; then only its inked pixels are kept.
    const qreal ratio = placed.ratio;
    const QPointF at = placed.positions[place];
    QImage scratch = TransparentImage(deviceSize, ratio);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::white);
        QGlyphRun one;
        one.setRawFont(placed.font);
        one.setGlyphIndexes({index});
        one.setPositions({at});
        painter.drawGlyphRun(QPointF(0, 0), one);
    }
    // Where the ink can be: the glyph's outline box, a few pixels more for its smoothed edge.
    const QRectF outline = placed.font.boundingRect(index).translated(at);
    const QRect search = QRectF(outline.topLeft() * ratio, outline.size() * ratio)
                             .toAlignedRect()
                             .adjusted(-3, -3, 3, 3) &
                         scratch.rect();
    QRect ink;
    for (int y = search.top(); y <= search.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = search.left(); x <= search.right(); ++x) {
            if (qAlpha(line[x]) != 0) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    Glyph g{index, {}, ink.topLeft()};
    if (!ink.isEmpty()) {
        g.coverage = QImage(ink.size(), QImage::Format_Alpha8);
        for (int y = 0; y < ink.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(scratch.constScanLine(ink.top() + y));
            uchar* to = g.coverage.scanLine(y);
            for (int x = 0; x < ink.width(); ++x) {
                to[x] = static_cast<uchar>(qAlpha(from[ink.left() + x]));
            }
        }
    }
    if (++pictureCount_ > MaxGlyphs) {
        // a clock resized again and again: start afresh rather than grow
        for (Placed& p : placed_) {
            for (std::vector<Glyph>& v : p.pictures) {
                if (&v != &pictures) {
                    v.clear();
                }
            }
        }
        pictureCount_ = pictures.size() + 1;
    }
    pictures.push_back(std::move(g));
    return pictures.back();
}

bool LabelGlyphs::draw(QImage& image, const QString& text, const QFont& font, const QRectF& rect,
                       QColor colour, const QRegion& clip) {
    // The blend below is the one for opaque pixels, which these formats lay out alike.
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied &&
        format != QImage::Format_ARGB32) {
        return false;
    }
    Placed* placed = place(text, font, rect, image.devicePixelRatio());
    if (placed == nullptr) {
        return false;
    }
    QList<quint32> glyphs;
    if (!glyphsOf(*placed, text, glyphs)) {
        return false;
    }
    const QRegion device = DevicePixels(clip, image.devicePixelRatio(), image.rect());
    const QRgb source = colour.rgba();
    // Rows by their address: scanLine() would check the image's sharing on every row.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyph(image.size(), *placed, i, glyphs[i]);
        if (g.coverage.isNull()) {
            continue;
        }
        const QRect area(g.offset, g.coverage.size());
        const uchar* const coverage = g.coverage.constBits();
        const qsizetype coverageStride = g.coverage.bytesPerLine();
        for (const QRect& part : device) {
            const QRect box = part & area;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                const uchar* cover = coverage + (y - area.top()) * coverageStride;
                auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
                for (int x = box.left(); x <= box.right(); ++x) {
                    if (const uint c = cover[x - area.left()]; c != 0) {
                        line[x] = Blend(line[x], source, c);
                    }
                }
            }
        }
    }
    return true;
}

bool LabelGlyphs::glyphsOf(const Placed& placed, const QString& text, QList<quint32>& glyphs) {
    // Only characters the font has, one glyph each, and the same number as places.
    if (text.size() != placed.positions.size()) {
        return false;
    }
    glyphs.resize(text.size());
    int count = static_cast<int>(text.size());
    return placed.font.glyphIndexesForChars(text.constData(), count, glyphs.data(), &count) &&
           count == text.size() && !glyphs.contains(0u);
}

std::optional<QRegion> LabelGlyphs::changedArea(const QString& before, const QString& after,
                                                const QFont& font, const QRectF& rect,
                                                QSize deviceSize, qreal ratio) {
    Placed* placed = find(before, font, rect, ratio);
    if (placed == nullptr || !placed->usable ||
        !HasPattern(after, placed->pattern, placed->tabular)) {
        return std::nullopt;
    }
    QList<quint32> was;
    QList<quint32> is;
    if (!glyphsOf(*placed, before, was) || !glyphsOf(*placed, after, is)) {
        return std::nullopt;
    }
    QRegion area;
    for (qsizetype i = 0; i < is.size(); ++i) {
        if (was[i] == is[i]) {
            continue;
        }
        for (const quint32 index : {was[i], is[i]}) {
            const Glyph& g = glyph(deviceSize, *placed, i, index);
            if (!g.coverage.isNull()) {
                const QRectF ink(QPointF(g.offset) / ratio, QSizeF(g.coverage.size()) / ratio);
                area += ink.toAlignedRect();
            }
        }
    }
    return area;
}

} // namespace uhr
