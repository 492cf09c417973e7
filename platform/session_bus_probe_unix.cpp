/*
 * Speaks just enough D-Bus over a raw, non-blocking unix socket to learn whether the session bus
 * answers in time. AskSessionBus turns the address into a socket address, connects and hands the
 * socket to converse, which sends the handshake and the calls together and then cuts the incoming
 * bytes into messages. Writer builds the calls; messageLength, readReply and Reader take the
 * replies apart, and serials match them to their calls. One deadline runs through all the waits,
 * so together, not singly, they keep to the given time.
 */
#include "platform/session_bus_probe.h"

#include "platform/descriptor_wait_unix.h"

#include <QList>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace uhr {

namespace {

// The socket address of a unix: entry, or nothing for another transport.
bool socketAddress(const QByteArray& entry, sockaddr_un& name, socklen_t& length) {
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
        // An abstract name begins with a zero byte, so its text is shifted by one; clearing name
        // below supplies that zero.
        const auto offset = abstract ? 1 : 0;
        if (value.isEmpty() || value.contains('%') ||
            value.size() + offset >= static_cast<qsizetype>(sizeof name.sun_path)) {
            return false;
        }
        name = {};
        name.sun_family = AF_UNIX;
        std::memcpy(name.sun_path + offset, value.constData(),
                    static_cast<std::size_t>(value.size()));
        // A path's closing zero is counted, but for an abstract name each counted byte would
        // belong to the name: "/tmp/bus" gives the offset plus 9, abstract "bus" the offset plus
        // 4.
        length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                   static_cast<std::size_t>(value.size()) + (abstract ? 0 : 1));
        return true;
    }
    return false;
}

// The D-Bus wire format, as far as these few calls need it: little-endian method calls with
// string arguments out, and the replies' serials, signatures and a string or boolean back.
class Writer {
public:
    // Counts from the start of this writer's own bytes, so a body written apart stays aligned only
    // when it is joined on at a multiple of 8.
    void pad(int alignment) {
        while (bytes_.size() % alignment != 0) {
            bytes_.append('\0');
        }
    }
    void byte(char value) { bytes_.append(value); }
    void uint32(std::uint32_t value) {
        pad(4);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.append(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    // The length leaves out the closing zero: "Hello" becomes the number 5, five letters and a
    // zero, ten bytes after the padding.
    void string(const QByteArray& value) {
        uint32(static_cast<std::uint32_t>(value.size()));
        bytes_.append(value).append('\0');
    }
    void signature(const QByteArray& value) {
        bytes_.append(static_cast<char>(value.size())).append(value).append('\0');
    }
    // Overwrites four bytes that are already there, without padding; for lengths known only later.
    void setUint32(qsizetype at, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_[at + shift / 8] = static_cast<char>((value >> shift) & 0xFF);
        }
    }
    [[nodiscard]] qsizetype size() const { return bytes_.size(); }
    [[nodiscard]] const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// These numbers are the protocol's own, compared with or written as raw bytes, so they cannot be
// renumbered.
enum : char { MethodCall = 1, MethodReturn = 2, Error = 3 };
enum : char { NoReplyExpected = 1, NoAutoStart = 2 };
enum : char { FieldPath = 1, FieldInterface = 2, FieldMember = 3, FieldReplySerial = 5 };
enum : char { FieldDestination = 6, FieldSignature = 8 };

// The body is written first because its size stands in the header. Serial must not be 0, which the
// protocol forbids, and must differ between calls, since the reply names its call by it.
QByteArray methodCall(std::uint32_t serial, char flags, const QByteArray& destination,
                      const QByteArray& path, const QByteArray& interface, const QByteArray& member,
                      const QList<QByteArray>& arguments) {
    Writer body;
    for (const QByteArray& argument : arguments) {
        body.string(argument);
    }
    Writer message;
    // Byte order mark: 'l' promises little-endian, which is how Writer puts down every number.
    message.byte('l');
    message.byte(MethodCall);
    message.byte(flags);
    // The protocol's major version.
    message.byte(1);
    message.uint32(static_cast<std::uint32_t>(body.size()));
    message.uint32(serial);
    message.uint32(0); // the fields' length, set below
    // Each field is a structure aligned to 8: its code, the signature of its value, then the
    // value. Only type "g" has a one-byte length; "s" and "o" share the string form.
    const auto field = [&message](char code, const char* type, const QByteArray& value) {
        message.pad(8);
        message.byte(code);
        message.signature(type);
        if (*type == 'g') {
            message.signature(value);
        } else {
            message.string(value);
        }
    };
    field(FieldPath, "o", path);
    field(FieldInterface, "s", interface);
    field(FieldMember, "s", member);
    field(FieldDestination, "s", destination);
    if (!arguments.isEmpty()) {
        field(FieldSignature, "g", QByteArray(arguments.size(), 's'));
    }
    // The first field starts at 16, after the length at 12. The length is taken before the final
    // padding, which the protocol does not count: fields ending at 125 give 109, and the body then
    // starts at 128.
    message.setUint32(12, static_cast<std::uint32_t>(message.size() - 16));
    message.pad(8);
    return message.bytes() + body.bytes();
}

// Reads what a message holds, bounded by its bytes; any read beyond makes it unreadable.
class Reader {
public:
    Reader(const QByteArray& bytes, bool littleEndian) : bytes_(bytes), little_(littleEndian) {}

    bool align(qsizetype alignment) {
        // Rounds up to the next multiple, 13 to 16 for an alignment of 8; this may pass the end,
        // hence the check.
        at_ = (at_ + alignment - 1) / alignment * alignment;
        return at_ <= bytes_.size();
    }
    std::optional<std::uint8_t> byte() {
        if (at_ + 1 > bytes_.size()) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::optional<std::uint32_t> uint32() {
        if (!align(4) || at_ + 4 > bytes_.size()) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // Through an unsigned byte first: where char is signed, 0xFF would otherwise spread
            // ones over the upper bits.
            const auto b = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[at_ + i]));
            value |= little_ ? b << (8 * i) : b << (8 * (3 - i));
        }
        at_ += 4;
        return value;
    }
    std::optional<QByteArray> text(std::optional<std::uint32_t> length) {
        // The extra byte is the closing zero, which must be there and is skipped but not handed
        // back.
        if (!length || at_ + static_cast<qsizetype>(*length) + 1 > bytes_.size()) {
            return std::nullopt;
        }
        QByteArray value = bytes_.mid(at_, *length);
        at_ += static_cast<qsizetype>(*length) + 1;
        return value;
    }
    std::optional<QByteArray> string() { return text(uint32()); }
    std::optional<QByteArray> signature() {
        const auto length = byte();
        return length ? text(*length) : std::nullopt;
    }
    void seek(qsizetype at) { at_ = at; }
    [[nodiscard]] qsizetype at() const { return at_; }

private:
    // Only a reference: the bytes must outlive the reader.
    const QByteArray& bytes_;
    bool little_;
    qsizetype at_ = 0;
};

struct Reply {
    char type = 0;
    std::uint32_t replySerial = 0;
    QByteArray signature;
    // Still undecoded; reading it needs signature and littleEndian.
    QByteArray body;
    bool littleEndian = true;
};

// The length of the whole message at the start of buffer, 0 while its header is incomplete, -1
// when it is no message.
qsizetype messageLength(const QByteArray& buffer) {
    // Byte order, body length and fields' length all lie within the first 16 bytes, so no more is
    // needed to work out the size.
    if (buffer.size() < 16) {
        return 0;
    }
    if (buffer[0] != 'l' && buffer[0] != 'B') {
        return -1;
    }
    Reader reader(buffer, buffer[0] == 'l');
    reader.seek(4);
    // 64 bits wide, so that two lengths near the 32-bit limit cannot wrap round to a small sum.
    const std::uint64_t body = reader.uint32().value_or(0);
    reader.seek(12);
    const std::uint64_t fields = reader.uint32().value_or(0);
    // The header is padded to a multiple of 8 before the body: 109 bytes of fields give 132 / 8 *
    // 8 = 128.
    const std::uint64_t header = (16 + fields + 7) / 8 * 8;
    constexpr std::uint64_t Largest = 1U << 27; // the protocol's own limit
    return header + body > Largest ? -1 : static_cast<qsizetype>(header + body);
}

// Takes one whole message as messageLength measured it, so its first 16 bytes are there. Nothing
// comes back when a header field cannot be read.
std::optional<Reply> readReply(const QByteArray& message) {
    Reply reply;
    reply.littleEndian = message[0] == 'l';
    Reader reader(message, reply.littleEndian);
    reader.seek(1);
    reply.type = static_cast<char>(reader.byte().value_or(0));
    reader.seek(12);
    const auto fieldsLength = reader.uint32();
    if (!fieldsLength) {
        return std::nullopt;
    }
    const qsizetype end = 16 + static_cast<qsizetype>(*fieldsLength);
    while (reader.at() < end) {
        if (!reader.align(8)) {
            return std::nullopt;
        }
        const auto code = reader.byte();
        const auto type = reader.signature();
        if (!code || !type || type->size() != 1) {
            return std::nullopt;
        }
        std::optional<QByteArray> text;
        switch (type->at(0)) {
        case 'u': {
            const auto value = reader.uint32();
            if (!value) {
                return std::nullopt;
            }
            // Other numbers are read all the same, to get past them to the next field.
            if (*code == FieldReplySerial) {
                reply.replySerial = *value;
            }
            continue;
        }
        case 's':
        case 'o':
            text = reader.string();
            break;
        case 'g':
            text = reader.signature();
            break;
        default:
            return std::nullopt; // no header field of the protocol has another type
        }
        if (!text) {
            return std::nullopt;
        }
        // The remaining texts, such as the sender, are read only to move on.
        if (*code == FieldSignature) {
            reply.signature = *text;
        }
    }
    // Back to the declared end of the fields, then up to a multiple of 8: the same place from
    // which messageLength counted the body.
    reader.seek(end);
    if (!reader.align(8)) {
        return std::nullopt;
    }
    // The body started at a multiple of 8, so alignment counted from 0 in the copy comes out the
    // same.
    reply.body = message.mid(reader.at());
    return reply;
}

// The string a reply of signature "s" holds.
std::optional<QByteArray> stringIn(const Reply& reply) {
    if (reply.type != MethodReturn || reply.signature != "s") {
        return std::nullopt;
    }
    Reader reader(reply.body, reply.littleEndian);
    return reader.string();
}

// The boolean a property's reply ("v" holding "b") holds.
bool booleanIn(const Reply& reply) {
    // An error reply, such as the one for a service that is not running, counts as false.
    if (reply.type != MethodReturn || reply.signature != "v") {
        return false;
    }
    // The variant carries its own signature: length 1, "b" and a zero take three bytes, then one
    // byte of padding leads to the boolean, a 32-bit number.
    Reader reader(reply.body, reply.littleEndian);
    const auto type = reader.signature();
    return type && *type == "b" && reader.uint32().value_or(0) == 1;
}

// Starts at 1 without gaps, because converse uses LastSerial both as the highest serial it accepts
// and as the number of replies it waits for, here 5. A new call needs its place before LastSerial
// and a line in theCalls; without the call, converse would wait until the deadline.
enum Serial : std::uint32_t {
    Hello = 1,
    HasOwner,
    IsEnabled,
    ScreenReaderEnabled,
    GetAddress,
    LastSerial = GetAddress
};

// Hello has to stay first: the bus accepts no other call on a new connection before it.
QByteArray theCalls() {
    const QByteArray bus = "org.freedesktop.DBus";
    const QByteArray a11y = "org.a11y.Bus";
    const QByteArray properties = "org.freedesktop.DBus.Properties";
    // The accessibility service is not started for these: the bridge does not start it either.
    return methodCall(Hello, 0, bus, "/org/freedesktop/DBus", bus, "Hello", {}) +
           methodCall(HasOwner, 0, bus, "/org/freedesktop/DBus", bus, "NameHasOwner", {a11y}) +
           methodCall(IsEnabled, NoAutoStart, a11y, "/org/a11y/bus", properties, "Get",
                      {"org.a11y.Status", "IsEnabled"}) +
           methodCall(ScreenReaderEnabled, NoAutoStart, a11y, "/org/a11y/bus", properties, "Get",
                      {"org.a11y.Status", "ScreenReaderEnabled"}) +
           methodCall(GetAddress, NoAutoStart, a11y, "/org/a11y/bus", a11y, "GetAddress", {});
}

// False on an error as well as at the deadline; converse tells them apart by asking the deadline.
bool sendAll(int socket, const QByteArray& bytes, const QDeadlineTimer& deadline) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // The socket may take only a part, so the loop goes on from sent. MSG_NOSIGNAL turns a bus
        // that hung up into an error instead of a SIGPIPE that would end the program.
        const ssize_t done = ::send(socket, bytes.constData() + sent,
                                    static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (done > 0) {
            sent += done;
        } else if (done < 0 && errno == EINTR) {
            continue;
        } else if (done < 0 && errno == EAGAIN) {
            if (!WaitForDescriptor(socket, POLLOUT, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Reads more of what the bus sends into buffer; false at the deadline, an error or its end.
bool receiveMore(int socket, QByteArray& buffer, const QDeadlineTimer& deadline) {
    for (;;) {
        char chunk[4096];
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        // Returns with the first piece, which may end anywhere in a message; callers check the
        // buffer and come back for more.
        if (got > 0) {
            buffer.append(chunk, got);
            return true;
        }
        if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            return false;
        }
        // Nothing there yet: wait, then read again. An interrupted read is repeated without a
        // wait.
        if (errno == EAGAIN && !WaitForDescriptor(socket, POLLIN, deadline)) {
            return false;
        }
    }
}

// The conversation: the handshake, then every call, sent in one go (as sd-bus does) so that a
// slow bus costs one round trip, not seven.
SessionBusAnswer converse(int socket, const QDeadlineTimer& deadline) {
    SessionBusAnswer answer;
    answer.answered = false;
    // EXTERNAL wants the user id's decimal digits in hex: 1000 becomes "31303030".
    const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::geteuid())).toHex();
    // The protocol opens with a zero byte, added separately because a literal starting with it
    // would be taken as empty. BEGIN goes out without waiting for the OK, so the calls can follow
    // at once.
    const QByteArray opening = QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\nBEGIN\r\n";
    // A bus that hangs up or fails is no bus libdbus waits for either: only the deadline counts
    // as no answer.
    if (!sendAll(socket, opening + theCalls(), deadline)) {
        answer.answered = !deadline.hasExpired();
        return answer;
    }
    QByteArray buffer;
    while (!buffer.contains("\r\n")) {
        if (!receiveMore(socket, buffer, deadline)) {
            answer.answered = !deadline.hasExpired();
            return answer;
        }
    }
    if (!buffer.startsWith("OK ")) {
        // Refused: libdbus gives up at once as well, and the bridge with it.
        answer.answered = true;
        return answer;
    }
    // Only the handshake's line goes; replies may have come in the same piece and stay in the
    // buffer.
    buffer.remove(0, buffer.indexOf("\r\n") + 2);
    // Keyed by serial, so replies may come in any order and a repeated one is not counted twice.
    std::map<std::uint32_t, Reply> replies;
    while (replies.size() < LastSerial) {
        const qsizetype length = messageLength(buffer);
        if (length < 0) {
            answer.answered = true; // no bus we can read; libdbus will find out itself
            return answer;
        }
        if (length == 0 || buffer.size() < length) {
            if (!receiveMore(socket, buffer, deadline)) {
                answer.answered = !deadline.hasExpired();
                return answer;
            }
            continue;
        }
        const std::optional<Reply> reply = readReply(buffer.left(length));
        buffer.remove(0, length);
        // The bus also sends signals, such as NameAcquired after Hello, which are dropped here. An
        // error is as good as a return: the bus did answer.
        if (reply && (reply->type == MethodReturn || reply->type == Error) &&
            reply->replySerial >= Hello && reply->replySerial <= LastSerial) {
            replies[reply->replySerial] = *reply;
        }
    }
    answer.answered = true;
    // An error reply holds no string, so the address stays empty when the service is not running.
    answer.accessibilityBus = stringIn(replies[GetAddress]).value_or(QByteArray());
    answer.accessibilityEnabled =
        booleanIn(replies[IsEnabled]) || booleanIn(replies[ScreenReaderEnabled]);
    return answer;
}

} // namespace

SessionBusAnswer AskSessionBus(const QByteArray& address, std::chrono::milliseconds wait) {
    // Started before the connection is made, so that connecting counts towards the wait too.
    const QDeadlineTimer deadline(wait);
    // The first entry is the one libdbus tries first.
    const QByteArray entry = address.split(';').value(0);
    sockaddr_un name{};
    socklen_t length = 0;
    if (!socketAddress(entry, name, length)) {
        // The default answer has answered set, as there is nothing here to wait for.
        return {};
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        return {};
    }
    SessionBusAnswer answer;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&name), length) != 0) {
        // A full queue: libdbus's connect would wait. Refused or missing fails there at once.
        answer.answered = errno != EAGAIN;
    } else {
        answer = converse(socket, deadline);
    }
    ::close(socket);
    // remainingTime() stops at 0, so took is never longer than wait: 150 ms left of 200 give 50.
    answer.took = std::chrono::milliseconds(wait.count() - deadline.remainingTime());
    return answer;
}

} // namespace uhr
