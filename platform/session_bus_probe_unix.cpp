#include "platform/session_bus_probe.h"

#include "platform/descriptor_wait_unix.h"

#include <QList>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace uhr {

namespace {

// The socket address of a unix: entry, or nothing for another transport.
bool SocketAddress(const QByteArray& entry, sockaddr_un& name, socklen_t& length) {
    if (!entry.startsWith("unix:")) {
        return false;
    }
    for (const QByteArray& pair : entry.mid(5).split(',')) {
        const bool path = pair.startsWith("path=");
        const bool abstract = pair.startsWith("abstract=");
        if (!path && !abstract) {
            continue;
        }
        // Escaped bytes (%xx) are rare in socket paths: such an address is left to libdbus.
        const QByteArray value = pair.mid(pair.indexOf('=') + 1);
        const auto offset = abstract ? 1 : 0;
        if (value.isEmpty() || value.contains('%') ||
            value.size() + offset >= static_cast<qsizetype>(sizeof name.sun_path)) {
            return false;
        }
        name = {};
        name.sun_family = AF_UNIX;
        std::memcpy(name.sun_path + offset, value.constData(),
                    static_cast<std::size_t>(value.size()));
        length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                   static_cast<std::size_t>(value.size()) + (abstract ? 0 : 1));
        return true;
    }
    return false;
}

} // namespace

bool BusAnswers(const QByteArray& address, std::chrono::milliseconds wait) {
    // The first entry is the one libdbus tries first.
    const QByteArray entry = address.split(';').value(0);
    sockaddr_un name{};
    socklen_t length = 0;
    if (!SocketAddress(entry, name, length)) {
        return true;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        return true;
    }
    bool answered = true;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&name), length) != 0) {
        // A full queue: libdbus's connect would wait. Refused or missing fails there at once.
        answered = errno != EAGAIN;
    } else {
        // The credentials byte, then the first line of the handshake; any line back is an answer.
        const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::geteuid())).toHex();
        const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
        answered = false;
        if (::send(socket, hello.constData(), static_cast<std::size_t>(hello.size()),
                   MSG_NOSIGNAL) == hello.size()) {
            answered = WaitForDescriptor(socket, POLLIN, QDeadlineTimer(wait));
        }
    }
    ::close(socket);
    return answered;
}

} // namespace uhr
