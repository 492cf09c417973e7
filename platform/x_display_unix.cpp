/*
 * Probes for an X server by opening a connection and closing it again.
 */
#include "platform/x_display.h"

#include <xcb/xcb.h>

namespace uhr {

QString X11Platform() {
    return QStringLiteral("xcb");
}

bool XDisplayAnswers(const QString& name) {
    const QByteArray display = name.toLocal8Bit();
    xcb_connection_t* connection =
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    // xcb_connect does not return null on failure, so the error check decides and the disconnect
    // follows either way.
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace uhr
