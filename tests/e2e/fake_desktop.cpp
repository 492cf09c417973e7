// A desktop's screen locker and notification service on the session bus, for the end-to-end
// tests. It owns org.gnome.ScreenSaver and org.freedesktop.Notifications, prints "READY", then
// each notification as one line "NOTIFY <id> <summary>|<body>|<actions joined by ,>", and takes
// commands line by line on standard input: "lock", "unlock", "invoke <id> <action key>". With
// "--locker-only" it leaves the notifications to a real notification daemon.
#include "tests/support/fake_desktop.h"
#include "tests/support/private_bus.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    uhr::test::FakeNotifications notifications;
    uhr::test::FakeLocker locker;
    const bool lockerOnly = QCoreApplication::arguments().contains(QStringLiteral("--locker-only"));
    if ((!lockerOnly && !notifications.registerOn(address, QStringLiteral("notifications"))) ||
        !locker.registerOn(address, QStringLiteral("org.gnome.ScreenSaver"),
                           QStringLiteral("/org/gnome/ScreenSaver"))) {
        std::fputs("no session bus\n", stderr);
        return 1;
    }
    std::puts("READY");
    std::fflush(stdout);

    std::size_t told = 0;
    QTimer tell;
    QObject::connect(&tell, &QTimer::timeout, [&] {
        for (; told < notifications.calls.size(); ++told) {
            const auto& call = notifications.calls[told];
            std::printf("NOTIFY %u %s|%s|%s\n", call.id, call.summary.toUtf8().constData(),
                        call.body.toUtf8().constData(),
                        call.actions.join(QLatin1Char(',')).toUtf8().constData());
        }
        std::fflush(stdout);
    });
    tell.start(50);

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[256];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(bytes, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const QStringList words =
                QString::fromStdString(pending.substr(0, end)).split(QLatin1Char(' '));
            pending.erase(0, end + 1);
            if (words.value(0) == QLatin1String("lock")) {
                locker.setActive(true);
            } else if (words.value(0) == QLatin1String("unlock")) {
                locker.setActive(false);
            } else if (words.value(0) == QLatin1String("invoke") && words.size() == 3) {
                notifications.invoke(words[1].toUInt(), words[2]);
            }
        }
    });
    return QCoreApplication::exec();
}
