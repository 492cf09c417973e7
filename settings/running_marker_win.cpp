#include "settings/running_marker.h"

namespace uhr {

// The registry has no folder to leave a marker in; a second session of the same user is rare there.
RunningMarker::RunningMarker(const SettingsStore& /*store*/, const QString& /*display*/) {}

RunningMarker::~RunningMarker() = default;

} // namespace uhr
