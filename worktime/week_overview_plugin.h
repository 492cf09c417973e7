#pragma once

#include "core/week_list.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <vector>

class QWidget;

namespace uhr {

// What the overview of the weeks shows: the user's lists of this year, and the names of files
// that looked like one but did not read as one.
struct WeekOverviewData {
    std::vector<WeekListHours> weeks; // in the order of the weeks
    QStringList unreadable;
    double dailyTarget = 0; // hours; the week's target is five of them
};

// The window "Wochenübersicht" lives in a library of its own with Qt Charts, loaded only when it
// is first opened, so that a clock whose overview is never opened carries none of it.
class WeekOverviewFactory {
public:
    virtual ~WeekOverviewFactory() = default;
    // A new top-level window showing the data; the caller owns it.
    [[nodiscard]] virtual QWidget* createWindow(const WeekOverviewData& data) = 0;
    // Shows new data in a window made by createWindow.
    virtual void update(QWidget* window, const WeekOverviewData& data) = 0;
};

} // namespace uhr

#define UhrWeekOverviewFactory_iid "de.uhrzeit.Uhr.WeekOverviewFactory/1"
Q_DECLARE_INTERFACE(uhr::WeekOverviewFactory, UhrWeekOverviewFactory_iid)
