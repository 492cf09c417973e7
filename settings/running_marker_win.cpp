#include "settings/running_marker.h"

namespace uhr {

// The registry has no folder to leave a marker in; a second session of the same user is rare there.
RunningMarker::RunningMarker(const SettingsStore& /*store*/, const QString& /*display*/,
                             const QString& /*socketPath*/) {}

QStringList RecordedSockets(const SettingsStore& /*store*/, const QString& /*display*/) {
    return {};
}

RunningMarker::~RunningMarker() = default;

} // namespace uhr
