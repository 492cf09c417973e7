#include "platform/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace uhr {

namespace {

constexpr int Requests[] = {SIGTERM, SIGHUP, SIGINT};

int wakeFds[2] = {-1, -1};

// Only what is safe inside a signal handler: a byte into the pipe, and the requests ignored from
// now on. Log-out sends SIGHUP right after SIGTERM: it must not end the program while it stores.
void onSignal(int) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int number : Requests) {
        sigaction(number, &ignore, nullptr);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFds[0], &byte, 1);
}

} // namespace

void KeepRunningAtTheFileSizeLimit() {
    // A handler that does nothing rather than SIG_IGN: a program started from here (the file
    // manager of the archive folder) gets the default action back at exec.
    struct sigaction handler {};
    handler.sa_handler = [](int) {};
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &handler, nullptr);
}

void OnTerminationRequest(std::function<void()> request) {
    static std::function<void()> pending;
    static QSocketNotifier* notifier = nullptr;
    pending = std::move(request);
    if (wakeFds[0] < 0) {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) {
            return;
        }
        notifier =
            new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(wakeFds[1], &byte, 1);
            if (pending) {
                pending();
            }
        });
    }
    struct sigaction handler {};
    handler.sa_handler = onSignal;
    sigemptyset(&handler.sa_mask);
    for (const int number : Requests) {
        sigaddset(&handler.sa_mask, number); // no second request inside the handler
    }
    handler.sa_flags = SA_RESTART;
    for (const int number : Requests) {
        sigaction(number, &handler, nullptr);
    }
}

} // namespace uhr
