#include "app/platform_choice.h"

#include <QStringList>

namespace uhr {

namespace {

// "wayland-egl:option" is the platform wayland-egl.
QString nameOf(const QString& platform) {
    return platform.section(u':', 0, 0).trimmed();
}

} // namespace

QString NoDisplayText() {
    return QStringLiteral("Uhr braucht eine X-Anzeige (X11 oder XWayland).");
}

PlatformChoice ChoosePlatform(const QString& requested, const QString& x11,
                              const std::function<bool()>& xAnswers) {
    if (x11.isEmpty()) {
        return {};
    }
    const QString first = nameOf(requested.split(u';', Qt::SkipEmptyParts).value(0));
    PlatformChoice choice;
    if (first.isEmpty()) {
        // Nothing asked for: X11, also in a Wayland session, where Qt would choose Wayland.
        choice.platform = x11;
    } else if (first.startsWith(QStringLiteral("wayland"))) {
        choice.platform = x11;
        choice.note = QStringLiteral("uhr: unter Wayland kann die Uhr ihr Fenster nicht selbst "
                                     "platzieren; sie läuft über XWayland (%1).")
                          .arg(x11);
    } else if (first != x11 && first != QStringLiteral("offscreen") &&
               first != QStringLiteral("minimal") && xAnswers()) {
        // eglfs, linuxfb, vnc, …: a screen of their own (or an abort for want of one), never a
        // window on the desktop the display shows.
        choice.platform = x11;
        choice.note =
            QStringLiteral("uhr: die Plattform „%1“ zeigt kein Fenster auf dem Desktop; die Uhr "
                           "läuft über X11 (%2).")
                .arg(first, x11);
        return choice;
    } else {
        choice.platform = requested;
    }
    if (nameOf(choice.platform.split(u';', Qt::SkipEmptyParts).value(0)) == x11 && !xAnswers()) {
        return {{}, {}, true};
    }
    return choice;
}

} // namespace uhr
