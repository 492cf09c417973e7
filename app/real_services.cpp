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
#include <QScreen>
#include <QStandardPaths>

#include <mutex>

namespace uhr {

LocalNow CurrentLocalNow() {
    // One clock for the program, whichever thread reads it.
    static std::mutex guard;
    static LocalClock clock = SystemLocalClock();
    const std::lock_guard lock(guard);
    return clock.now();
}

QRect ScreenAreaFor(const QRect& window) {
    QList<ScreenArea> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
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

Services RealServices() {
    static QtMessageBoxes messages;
    static ZoneDatabase zones;

    Services services;
    services.now = CurrentLocalNow;
    services.millisecondsSinceStart = MillisecondsSinceStart;
    services.userName = LogonUserName;
    services.screenFor = ScreenAreaFor;
    services.openUrl = [](const QUrl& address) { return QDesktopServices::openUrl(address); };
    services.openFolder = [](const QString& folder) {
        return OpenFolder(folder, [](const QUrl& url) { return QDesktopServices::openUrl(url); });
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
