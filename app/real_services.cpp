/*
 * Gathers what the clock needs from the machine and desktop into one Services value: plain
 * functions for time, user name and screen area, lambdas for opening addresses and folders, and
 * pointers to two long-lived objects. Folder opening is handed the same opener as addresses, so
 * both start programs with the environment given to RealServices.
 */
#include "app/real_services.h"
#include "platform/folder_access.h"
#include "platform/local_clock.h"
#include "widgets/message_boxes.h"
#include "platform/screen_choice.h"
#include "platform/uptime_clock.h"
#include "platform/user_name.h"
#include "platform/zone_database.h"

#include <QDir>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <mutex>

namespace uhr {

LocalNow CurrentLocalNow() {
    // One clock for the program, whichever thread reads it.
    static std::mutex guard;
    // Built once, on the first call; the language makes that step thread-safe, and the lock below
    // covers the reads that follow.
    static LocalClock clock = SystemLocalClock();
    const std::lock_guard lock(guard);
    return clock.now();
}

QRect ScreenAreaFor(const QRect& window) {
    QList<ScreenArea> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        // The primary screen goes in first and the loop skips it, so it is listed once.
        areas.append({primary->geometry(), primary->availableGeometry()});
    }
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen != primary) {
            areas.append({screen->geometry(), screen->availableGeometry()});
        }
    }
    return AvailableGeometryFor(window, areas);
}

bool OpenUrlAsTheUser(const QUrl& address, const QProcessEnvironment& environment) {
    // Searched along the PATH of the environment passed in, not this process's own.
    const QString opener = QStandardPaths::findExecutable(
        QStringLiteral("xdg-open"), environment.value(QStringLiteral("PATH")).split(u':'));
    if (opener.isEmpty() || !address.isValid()) {
        return QDesktopServices::openUrl(address);
    }
    QProcess process;
    process.setProgram(opener);
    process.setArguments({address.toString(QUrl::FullyEncoded)});
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // True means only that xdg-open started, not that the address was opened.
    return process.startDetached();
}

Services RealServices(const QProcessEnvironment& programEnvironment) {
    // Static because Services keeps bare pointers to both, and its copies share them.
    static QtMessageBoxes messages;
    static ZoneDatabase zones;

    Services services;
    services.now = CurrentLocalNow;
    services.millisecondsSinceStart = MillisecondsSinceStart;
    services.userName = LogonUserName;
    services.screenFor = ScreenAreaFor;
    // Captured by value: the parameter is a reference, by default to a temporary that is gone once
    // the caller's statement ends.
    services.openUrl = [programEnvironment](const QUrl& address) {
        return OpenUrlAsTheUser(address, programEnvironment);
    };
    services.openFolder = [programEnvironment](const QString& folder) {
        return OpenFolder(folder, [programEnvironment](const QUrl& url) {
            return OpenUrlAsTheUser(url, programEnvironment);
        });
    };
    services.messages = &messages;
    services.locale = QLocale::system();
    // XDG_CONFIG_HOME, else ~/.config; the settings store adds "VB and VBA Program Settings".
    services.configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // XDG_STATE_HOME when it is an absolute path, else ~/.local/state (Qt 6.4 knows no state
    // location).
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    services.stateFolder =
        QDir::isAbsolutePath(state) ? state : QDir::homePath() + QStringLiteral("/.local/state");
    services.zones = &zones;
    return services;
}

} // namespace uhr
