#pragma once

#include "platform/services.h"

#include <QProcessEnvironment>
#include <QUrl>

namespace uhr {

// The local date and time, read in one go so both belong to the same moment, also at midnight.
[[nodiscard]] LocalNow CurrentLocalNow();

// The available geometry of the screen that holds (or is nearest to) the window rectangle.
[[nodiscard]] QRect ScreenAreaFor(const QRect& window);

// Opens an address as the desktop does (xdg-open), in a program that gets environment: the
// user's own, not what this program changed for itself (the session bus it chose, the
// accessibility bus it gave Qt). Without xdg-open, Qt's own way.
[[nodiscard]] bool OpenUrlAsTheUser(const QUrl& address, const QProcessEnvironment& environment);

// The services of this machine and desktop. Needs a QApplication; the message boxes live as long
// as the program. programEnvironment: what the programs it starts (a file manager, a browser)
// get.
[[nodiscard]] Services RealServices(
    const QProcessEnvironment& programEnvironment = QProcessEnvironment::systemEnvironment());

} // namespace uhr
