#pragma once

#include "worktime/week_overview_plugin.h"

#include <QString>
#include <QStringList>

namespace uhr {

// The names of the user's weekly lists that stand in the archive folder, week 01 to 53: only
// names the export gives this user, so no other user's list is read.
[[nodiscard]] QStringList UsersListsIn(const QString& folder, const QString& user);

// The lists of those names that were last written in the given year, read; a file that does not
// read as one of our lists (or names another week than its content) is listed as unreadable.
[[nodiscard]] WeekOverviewData ReadUsersLists(const QString& folder, const QStringList& names,
                                              int year, double dailyTarget);

// The overview's library, loaded from the first of the folders that holds it, once; nothing
// when none does.
[[nodiscard]] WeekOverviewFactory* WeekOverviewLibrary(const QStringList& folders);

} // namespace uhr
