#include "platform/single_instance.h"

#include <QStandardPaths>

namespace uhr {

// $XDG_RUNTIME_DIR is the user's own (mode 0700); Qt falls back to such a folder of its own. One
// socket per X display, so that a second session of the same user gets its own clock.
QString InstanceSocketPath() {
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("default"));
    }
    for (QChar& c : display) {
        if (!c.isLetterOrNumber()) {
            c = u'_';
        }
    }
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/uhr-") + display + QStringLiteral(".socket");
}

} // namespace uhr
