/*
 * Answers for a system without X11: no platform name, no display.
 */
#include "platform/x_display.h"

namespace uhr {

QString X11Platform() {
    return {};
}

bool XDisplayAnswers(const QString&) {
    return false;
}

} // namespace uhr
