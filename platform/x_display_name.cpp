/*
 * Reduces a display name to host, colon and number, and hands back unchanged what does not parse
 * that way.
 */
#include "platform/x_display_name.h"

namespace uhr {

QString XDisplayIdentity(const QString& display) {
    // [protocol/][host]:number[.screen]
    const qsizetype colon = display.lastIndexOf(u':');
    if (colon < 0) {
        return display;
    }
    // For "unix:0.1" the text after the last colon is "0.1", and the part before the dot, "0", is
    // kept.
    const QString number = display.mid(colon + 1).section(u'.', 0, 0);
    bool isNumber = false;
    static_cast<void>(number.toUInt(&isNumber));
    if (!isNumber || number.startsWith(u'+') || number.startsWith(u'-')) {
        return display;
    }
    const QString before = display.left(colon);
    const qsizetype slash = before.lastIndexOf(u'/');
    const QString protocol = slash < 0 ? QString() : before.left(slash);
    const QString host = slash < 0 ? before : before.mid(slash + 1);
    // "unix" as host or protocol is the local socket; so is no host at all.
    const bool local =
        host.isEmpty() || host == QStringLiteral("unix") || protocol == QStringLiteral("unix");
    // Printing the parsed number again also drops leading zeros, so ":00" becomes ":0".
    return (local ? QString() : host) + u':' + QString::number(number.toUInt());
}

} // namespace uhr
