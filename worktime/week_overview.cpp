#include "worktime/week_overview.h"

#include "worktime/list_file.h"
#include "worktime/sheet_look.h"
#include "platform/folder_access.h"
#include "widgets/qt_date.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>

#include <algorithm>

namespace uhr {

namespace {

// Far more than a list of eight lines; anything larger is no list of ours and is not read whole.
constexpr qint64 LargestList = 64 * 1024;

// Pads to two digits, so week 7 becomes "07" as in the file names.
QString WeekText(int week) {
    return QStringLiteral("%1").arg(week, 2, 10, QChar(u'0'));
}

} // namespace

UsersLists UsersListsIn(const QString& folder, const QString& user,
                        const std::function<bool(const QString&)>& folderTest) {
    UsersLists lists;
    lists.folderReachable = folderTest(folder);
    if (!lists.folderReachable) {
        return lists;
    }
    for (int week = 1; week <= 53; ++week) {
        const QString name = ListFileName(WeekText(week), user);
        // Where the export writes: right after the folder's text, so a text without its final
        // separator reads the folder above, the names led by the text's last part.
        if (QFileInfo(folder + name).isFile()) {
            lists.names << name;
        }
    }
    return lists;
}

WeekOverviewData ReadUsersLists(const QString& folder, const UsersLists& lists, int year,
                                std::optional<double> dailyTarget) {
    WeekOverviewData data;
    data.year = year;
    data.weeksInYear = IsoWeeksIn(year);
    data.folder = folder;
    data.folderReachable = lists.folderReachable;
    data.dailyTarget = dailyTarget;
    for (const QString& name : lists.names) {
        const QString path = folder + name;
        const QFileInfo info(path);
        // The week of the name: "KWnn_".
        const int week = name.mid(2, 2).toInt();
        if (!info.isFile() || ListYear(week, Ymd(info.lastModified().date())) != year) {
            continue; // another year's week of the same number, or gone meanwhile
        }
        QFile file(path);
        std::optional<WeekListHours> list;
        if (info.size() <= LargestList && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.read(LargestList + 1);
            list = ReadWeekList(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        }
        // The name's week and the content's must agree.
        if (list && name.startsWith(QStringLiteral("KW") + WeekText(list->week) + u'_')) {
            data.weeks.push_back(*list);
        } else {
            data.unreadable << name;
        }
    }
    std::sort(data.weeks.begin(), data.weeks.end(),
              [](const WeekListHours& a, const WeekListHours& b) { return a.week < b.week; });
    return data;
}

QStringList WeekOverviewFolders(const QString& programFolder) {
    const QString prefix = programFolder + QStringLiteral("/..");
    QStringList folders;
    const QString multiarch = QStringLiteral(UHR_MULTIARCH);
    if (!multiarch.isEmpty()) {
        folders << prefix + QStringLiteral("/lib/") + multiarch + QStringLiteral("/uhr/plugins");
    }
    folders << prefix + QStringLiteral("/lib/uhr/plugins") << prefix + QStringLiteral("/plugins")
            << QStringLiteral(UHR_PLUGIN_DIR);
    // Cleaning resolves ".." in the text alone: for /usr/bin, "/usr/bin/../lib/uhr/plugins"
    // becomes "/usr/lib/uhr/plugins". It must come before removing duplicates, which compares
    // plain strings and keeps the first, so the search order holds.
    for (QString& folder : folders) {
        folder = QDir::cleanPath(folder);
    }
    folders.removeDuplicates();
    return folders;
}

namespace {

struct LoadedLibrary {
    WeekOverviewFactory* factory = nullptr;
    QString file;
};

LoadedLibrary& Loaded() {
    static LoadedLibrary loaded;
    return loaded;
}

} // namespace

// After one success the folders are no longer looked at; a failure is not remembered, so the next
// call searches again.
WeekOverviewFactory* WeekOverviewLibrary(const QStringList& folders) {
    LoadedLibrary& loaded = Loaded();
    if (loaded.factory != nullptr) {
        return loaded.factory;
    }
    for (const QString& folder : folders) {
        // The name without its suffix: the loader adds the platform's.
        QPluginLoader loader(QDir(folder).filePath(QStringLiteral("uhr_week_chart")));
        // A library that does not load, or whose interface identifier differs, gives null here and
        // the next folder is tried. The factory outlives the local loader, whose destructor does
        // not unload the library.
        if (auto* factory = qobject_cast<WeekOverviewFactory*>(loader.instance())) {
            loaded = {factory, loader.fileName()};
            return loaded.factory;
        }
    }
    return nullptr;
}

QString WeekOverviewLibraryFile() {
    return Loaded().file;
}

} // namespace uhr
