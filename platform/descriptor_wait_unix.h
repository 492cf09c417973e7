#pragma once

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>

#include <poll.h>

namespace uhr {

// Waits until the descriptor is ready for events, at most until the deadline; a signal that
// arrives meanwhile does not end the wait early.
inline bool WaitForDescriptor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd watched{fd, events, 0};
        const int ready =
            ::poll(&watched, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace uhr
