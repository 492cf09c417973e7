/*
 * Tries the possible socket paths in a fixed order and ends at once when a recorded program
 * answers.
 */
#include "app/instance_socket.h"

#include "platform/single_instance.h"
#include "settings/running_marker.h"

namespace uhr {

InstanceSocket ChooseInstanceSocket(const SettingsStore& store, const QString& runtimeFolder,
                                    const QString& display, const QString& temporaryFolder) {
    for (const QString& recorded : RecordedSockets(store, display)) {
        if (AskToShow(recorded)) {
            return {recorded, false, true};
        }
    }
    const QString usual = InstanceSocketPath(runtimeFolder, display, temporaryFolder);
    if (!usual.isEmpty()) {
        return {usual};
    }
    const QString own = PrivateSocketPath(temporaryFolder, display);
    // When no private path could be had either, ownFolder stays false, so main gives the marker no
    // socket to record.
    return {own, !own.isEmpty()};
}

} // namespace uhr
