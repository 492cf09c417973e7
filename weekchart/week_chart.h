/*
 * Makes the week overview available as a Qt plugin: the WeekOverviewFactory interface it declares
 * lets a caller create the window and later refill it.
 */
#pragma once

#include "worktime/week_overview_plugin.h"

#include <QObject>

namespace uhr {

class WeekChartPlugin : public QObject, public WeekOverviewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID UhrWeekOverviewFactory_iid)
    Q_INTERFACES(uhr::WeekOverviewFactory)
public:
    QWidget* createWindow(const WeekOverviewData& data,
                          std::function<void(int year)> showYear) override;
    void update(QWidget* window, const WeekOverviewData& data) override;
};

} // namespace uhr
