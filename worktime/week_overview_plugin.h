#pragma once

#include "core/week_list.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace uhr {

// What the overview of the weeks shows: the user's lists of one year, and the names of files
// that looked like one but did not read as one.
struct WeekOverviewData {
    // Whether the archive folder has answered: the window opens before it does.
    enum class Answer { Read, Reading, Silent };

    int year = 0;         // the ISO week-numbering year
    int weeksInYear = 52; // 52 or 53
    QString folder;       // the archive folder, as the sheet names it
    Answer answer = Answer::Read;
    bool folderReachable = true;
    std::vector<WeekListHours> weeks; // in the order of the weeks
    QStringList unreadable;
    // Hours, from the sheet's field as it is now (a list does not store its target); the week's
    // target is five of them. Nothing when the field holds no number.
    std::optional<double> dailyTarget;
};

// The window "Wochenübersicht" lives in a library of its own with Qt Charts, loaded only when it
// is first opened, so that a clock whose overview is never opened carries none of it.
class WeekOverviewFactory {
public:
    virtual ~WeekOverviewFactory() = default;
    // A new top-level window showing the data; the caller owns it. The window asks for another
    // year (PageUp, PageDown and its two buttons) through showYear, which may be empty.
    [[nodiscard]] virtual QWidget* createWindow(const WeekOverviewData& data,
                                                std::function<void(int year)> showYear) = 0;
    // Shows new data in a window made by createWindow.
    virtual void update(QWidget* window, const WeekOverviewData& data) = 0;
};

} // namespace uhr

#define UhrWeekOverviewFactory_iid "de.uhrzeit.Uhr.WeekOverviewFactory/3"
Q_DECLARE_INTERFACE(uhr::WeekOverviewFactory, UhrWeekOverviewFactory_iid)
