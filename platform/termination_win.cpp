#include "platform/termination.h"

namespace uhr {

// Windows ends a program with a window through WM_CLOSE or WM_ENDSESSION, which Qt delivers
// as a close of the windows or as the session manager's request.
void OnTerminationRequest(std::function<void()> request) {
    static_cast<void>(request);
}

void KeepRunningAtTheFileSizeLimit() {}

} // namespace uhr
