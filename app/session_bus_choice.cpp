#include "app/session_bus_choice.h"

#include <QFile>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace uhr {

SessionBusChoice ChooseSessionBus(const QByteArray& sessionAddress, const QString& runtimeFolder,
                                  bool (*isUsersSocket)(const QString& path)) {
    if (!sessionAddress.isEmpty()) {
        return {};
    }
    // Where systemd runs the user's bus; libdbus would look there too, and start a bus of its
    // own where there is none.
    if (runtimeFolder.startsWith(u'/')) {
        const QString bus = runtimeFolder + QStringLiteral("/bus");
        if (isUsersSocket(bus)) {
            return {QByteArrayLiteral("unix:path=") + QFile::encodeName(bus), {}};
        }
    }
    return {NoSessionBus,
            QStringLiteral("uhr: kein Sitzungsbus; in diesem Lauf keine Benachrichtigungen, keine "
                           "Meldungen der Bildschirmsperre und keine Bildschirmleser.")};
}

bool IsUsersSocket(const QString& path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISSOCK(entry.st_mode) &&
           entry.st_uid == ::geteuid();
}

AccessibilityChoice ChooseAccessibilityBus(const SessionBusAnswer& answer, bool alwaysOn) {
    if (!answer.answered) {
        return {NoAccessibilityBus,
                QStringLiteral("uhr: der Sitzungsbus antwortet nicht; Bildschirmleser erreichen "
                               "die Uhr in diesem Lauf nicht.")};
    }
    // Asked again on the window's thread, one call after the other, a slow bus would hold the
    // windows back for several times as long; where no screen reader is on, nobody misses the
    // bridge. With one on, the bridge asks the bus itself (Qt 6.4's bridge stays off when it is
    // handed the accessibility bus's address instead).
    if (answer.took >= SlowSessionBus && !answer.accessibilityEnabled && !alwaysOn) {
        return {NoAccessibilityBus, {}};
    }
    return {};
}

} // namespace uhr

namespace uhr {

namespace {

void tell(const QString& note) {
    if (!note.isEmpty()) {
        std::fprintf(stderr, "%s\n", note.toLocal8Bit().constData());
    }
}

} // namespace

QString UseTheSessionBusThereIs() {
    const SessionBusChoice choice =
        ChooseSessionBus(qgetenv("DBUS_SESSION_BUS_ADDRESS"),
                         qEnvironmentVariable("XDG_RUNTIME_DIR"), IsUsersSocket);
    if (!choice.address.isEmpty()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", choice.address);
    }
    return choice.note;
}

void PrepareTheAccessibilityBridge(const QString& sessionBusNote) {
    tell(sessionBusNote);
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Set by the user, or no bus to ask: the bridge finds out by itself at once.
    if (!qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS") || session == NoSessionBus) {
        return;
    }
    const SessionBusAnswer answer = AskSessionBus(session, SessionBusWait);
    const AccessibilityChoice choice = ChooseAccessibilityBus(
        answer, qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    if (!choice.address.isEmpty()) {
        qputenv("AT_SPI_BUS_ADDRESS", choice.address);
    }
    tell(choice.note);
}

} // namespace uhr
