#pragma once

#include "widgets/clock_link.h"

#include <QPointF>
#include <QStringList>

#include <vector>

namespace uhr::test {

// The clock window as the time sheet sees it: a place, a size field and an alarm box that
// tests read back.
class FakeClock : public ClockLink {
public:
    QDate date{2026, 12, 23}; // a Wednesday
    QRect geometry{1005, 1005, 2220, 2220};
    QRect screen{0, 0, 19200, 11520};
    QString size = QStringLiteral("2220");
    QString alarm;
    std::vector<QPointF> moves;
    QStringList appliedSizes; // the size field each closeIt applied

    [[nodiscard]] QDate today() const override { return date; }
    [[nodiscard]] QString dateText() const override {
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    }
    [[nodiscard]] QRect geometryTwips() const override { return geometry; }
    void moveToTwips(double left, double top) override { moves.emplace_back(left, top); }
    [[nodiscard]] QRect screenTwips() const override { return screen; }
    [[nodiscard]] QString sizeText() const override { return size; }
    void setSizeText(const QString& text) override { size = text; }
    void closeIt() override { appliedSizes << size; }
    void setAlarmText(const QString& text) override { alarm = text; }
};

} // namespace uhr::test
