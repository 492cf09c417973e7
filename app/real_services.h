#pragma once

#include "platform/services.h"

namespace uhr {

// The local date and time, read in one go so both belong to the same moment, also at midnight.
[[nodiscard]] LocalNow CurrentLocalNow();

// The available geometry of the screen that holds (or is nearest to) the window rectangle.
[[nodiscard]] QRect ScreenAreaFor(const QRect& window);

// The services of this machine and desktop. Needs a QApplication; the message boxes live as long
// as the program.
[[nodiscard]] Services RealServices();

} // namespace uhr
