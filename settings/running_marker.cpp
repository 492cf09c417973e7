/*
 * Shows one message naming the other program's display when the marker found one at start; an
 * empty display means no message box.
 */
#include "settings/running_marker.h"

#include "platform/services.h"

namespace uhr {

void TellOfASecondClock(const RunningMarker& marker, MessageBoxes& messages) {
    if (marker.otherDisplay().isEmpty()) {
        return;
    }
    messages.inform(QStringLiteral("Uhr"),
                    QStringLiteral("Eine zweite Uhr läuft bereits auf Anzeige %1; beide speichern "
                                   "ihre Änderungen.")
                        .arg(marker.otherDisplay()));
}

} // namespace uhr
