#pragma once

#include <QByteArray>
#include <QString>

namespace uhr::test {

// A client of a local stream socket (AF_UNIX), without Qt Network, as a later start of the
// program or a hostile caller would be.
class LocalClient {
public:
    LocalClient() = default;
    ~LocalClient();
    LocalClient(LocalClient&& other) noexcept;
    LocalClient& operator=(LocalClient&&) = delete;
    LocalClient(const LocalClient&) = delete;
    LocalClient& operator=(const LocalClient&) = delete;

    // False when nobody listens there (or the queue stays full for waitMs).
    bool connectTo(const QString& path, int waitMs = 1000);
    [[nodiscard]] bool connected() const { return fd_ >= 0; }
    // Sends all of bytes, within waitMs; false when the other side closed or stopped reading.
    bool send(const QByteArray& bytes, int waitMs = 1000);
    // What arrives within waitMs, up to a line break or the end of the stream.
    [[nodiscard]] QByteArray readLine(int waitMs = 1000);
    // True once the other side has closed the connection (within waitMs).
    [[nodiscard]] bool closedByPeer(int waitMs);
    void close();

private:
    int fd_ = -1;
};

// A whole request: connects, sends request, returns the reply line ("" when there was none).
[[nodiscard]] QByteArray AskLocalSocket(const QString& path, const QByteArray& request,
                                        int waitMs = 1000);

} // namespace uhr::test
