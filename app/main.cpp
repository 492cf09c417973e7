#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "clock/clock_window.h"
#include "platform/real_services.h"
#include "settings/settings_store.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[]) {
    // A desktop clock must place its own window, which Wayland does not allow: run through
    // XWayland unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        (qgetenv("XDG_SESSION_TYPE") == "wayland" ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Uhr"));
    QGuiApplication::setDesktopFileName(QStringLiteral("de.uhrzeit.Uhr"));
    QApplication::setQuitOnLastWindowClosed(false);

    uhr::Services services = uhr::RealServices();
    uhr::SettingsStore store(services.configFolder);

    uhr::Uhr::Callbacks callbacks;
    callbacks.showWorkTime = [] {};
    callbacks.unloadAllForms = [] { QApplication::quit(); };
    uhr::Uhr clock(services, store, callbacks);
    clock.Form_Load();
    return QApplication::exec();
}
