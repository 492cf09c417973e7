/*
 * A non-blocking client for a local stream socket, in which every wait is bounded by a deadline.
 * connectTo opens the descriptor that the other calls work on, and without one they fail or return
 * nothing. The object owns the descriptor and closes it on destruction or before a new connect.
 */
#include "tests/support/local_socket.h"

#include "platform/descriptor_wait_unix.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace uhr::test {

LocalClient::~LocalClient() {
    close();
}

LocalClient::LocalClient(LocalClient&& other) noexcept : fd_(other.fd_) {
    // Otherwise both destructors would close the same descriptor number.
    other.fd_ = -1;
}

bool LocalClient::connectTo(const QString& path, int waitMs) {
    close();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // An equal length is refused too, which leaves room for the terminating zero that the zeroed
    // address supplies.
    if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const QDeadlineTimer deadline(waitMs);
    while (fd_ >= 0) {
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            return true;
        }
        // On a non-blocking local socket EAGAIN means that the listener's queue is full, so only
        // that is tried again; a missing socket or a refusal ends the loop at once.
        if (errno != EAGAIN || deadline.hasExpired()) {
            break;
        }
        QThread::msleep(10);
    }
    close();
    return false;
}

bool LocalClient::send(const QByteArray& bytes, int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    qsizetype sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process. A call may take only part of the bytes, so sent advances
        // until all are gone.
        const ssize_t now = ::send(fd_, bytes.constData() + sent,
                                   static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (now > 0) {
            sent += now;
        } else if (errno != EAGAIN || !WaitForDescriptor(fd_, POLLOUT, deadline)) {
            return false;
        }
    }
    return fd_ >= 0;
}

QByteArray LocalClient::readLine(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    QByteArray line;
    char buffer[256];
    // The line break stays in the result, as does anything that arrived in the same read after it.
    // On timeout the part received so far is returned.
    while (fd_ >= 0 && !line.contains('\n') && WaitForDescriptor(fd_, POLLIN, deadline)) {
        const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (got > 0) {
            line.append(buffer, got);
        } else if (got == 0 || errno != EAGAIN) {
            break;
        }
    }
    return line;
}

bool LocalClient::closedByPeer(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    char buffer[256];
    while (fd_ >= 0 && WaitForDescriptor(fd_, POLLIN, deadline)) {
        const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), 0);
        // Zero bytes mean the end of the stream. Data still waiting is read and dropped until
        // then.
        if (got == 0 || (got < 0 && errno != EAGAIN)) {
            return true;
        }
    }
    return false;
}

void LocalClient::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

QByteArray AskLocalSocket(const QString& path, const QByteArray& request, int waitMs) {
    LocalClient client;
    if (!client.connectTo(path, waitMs) || !client.send(request, waitMs)) {
        return {};
    }
    return client.readLine(waitMs);
}

} // namespace uhr::test
