#pragma once

#include "widgets/click_label.h"
#include "widgets/twips.h"
#include "platform/utf8.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLine>

#include <vector>

namespace uhr {

// The fonts of the window: a sans-serif and a serif font of the system stand in for
// "MS Sans Serif" and "MS Serif", at the same point sizes (pixels at 96 dpi, so the layout does
// not depend on the screen).
[[nodiscard]] QFont SansFont(double points, bool bold = false);
[[nodiscard]] QFont SerifFont(double points, bool bold = false);

namespace colour {
inline const QColor Red{255, 0, 0};
inline const QColor Yellow{255, 255, 0};
inline const QColor LightYellow{255, 255, 192}; // the small clock's hour and minute hands
inline const QColor PaleYellow{255, 255, 128};  // the minutes column
inline const QColor Silver{192, 192, 192};
inline const QColor LightGrey{224, 224, 224};
inline const QColor Grey{128, 128, 128};
inline const QColor TodayMarker{255, 128, 128};
} // namespace colour

// A borderless frame that draws its lines (from and to in logical pixels) over its background.
class LinedFrame : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

    void addLine(QLine line) { lines_.push_back(line); }
    [[nodiscard]] const std::vector<QLine>& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QLine> lines_;
};

} // namespace uhr
