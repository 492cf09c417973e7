#pragma once

#include "worktime/week_overview_plugin.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace uhr {

// What stands in the archive folder for the overview.
struct UsersLists {
    bool folderReachable = false;
    QStringList names;
};

// The names of the user's weekly lists that stand in the archive folder, week 01 to 53: only
// names the export gives this user, so no other user's list is read. May wait for the network.
// folderTest tells whether the folder exists (FolderExists).
[[nodiscard]] UsersLists UsersListsIn(const QString& folder, const QString& user,
                                      const std::function<bool(const QString&)>& folderTest);

// The lists of those names that belong to the given ISO week-numbering year (ListYear of their
// week and the day they were last written), read; a file that does not read as one of our lists
// (or names another week than its content) is listed as unreadable.
[[nodiscard]] WeekOverviewData ReadUsersLists(const QString& folder, const UsersLists& lists,
                                              int year, std::optional<double> dailyTarget);

// Where the overview's library is looked for, in this order, for the program in programFolder:
// beside it once installed under any prefix (<prefix>/lib/<multiarch>/uhr/plugins, then
// <prefix>/lib/uhr/plugins), beside it in the build folder, and the folder the build was
// configured to install into.
[[nodiscard]] QStringList WeekOverviewFolders(const QString& programFolder);

// The overview's library, loaded from the first of the folders that holds it, once; nothing
// when none does.
[[nodiscard]] WeekOverviewFactory* WeekOverviewLibrary(const QStringList& folders);

// The file the overview's library was loaded from; empty before it was.
[[nodiscard]] QString WeekOverviewLibraryFile();

} // namespace uhr
