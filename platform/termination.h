#pragma once

#include <functional>

namespace uhr {

// Runs request in the event loop once the process is asked to end (SIGTERM at log-out or
// shut-down, SIGHUP, SIGINT), so the program can close as if the user had closed it and store
// what it holds. Further requests are ignored from then on, so that the SIGHUP log-out sends after
// SIGTERM cannot end the program while it stores (the session manager's SIGKILL still can).
// Calling it again replaces the request and arms it anew. Does nothing on Windows.
void OnTerminationRequest(std::function<void()> request);

// A write beyond the file-size limit (ulimit -f, RLIMIT_FSIZE) ends the process by default
// (SIGXFSZ), and what was typed is lost. From now on such a write fails with EFBIG instead, and
// the save reports it as any other failure. Does nothing on Windows.
void KeepRunningAtTheFileSizeLimit();

// Answers every open modal window with its Escape answer ("No", "OK"), and once none is left and
// the program is back in its main loop, runs then.
void CloseModalWindowsThen(std::function<void()> then);

} // namespace uhr
