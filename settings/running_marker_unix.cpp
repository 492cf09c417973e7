#include "settings/running_marker.h"

#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "platform/x_display_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uhr {

namespace {

const QString Prefix = QStringLiteral("uhr.running.");
// While a marker is written it has this ending; renamed to its name once it is whole and locked.
const QString Unfinished = QStringLiteral(".new");
// A marker names a display and a computer: far less than this.
constexpr qsizetype LargestMarker = 1024;

// This computer's name as it may stand in a file name and be read back from one.
QString hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return QStringLiteral("unbekannt");
    }
    QString host = QString::fromLocal8Bit(name);
    for (QChar& c : host) {
        if (!(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'_'))) {
            c = u'_';
        }
    }
    return host;
}

// The lines of a live marker, read from its open file: the display, and the socket it recorded.
QList<QByteArray> linesIn(int fd) {
    QByteArray bytes(LargestMarker, '\0');
    const ssize_t length = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
    if (length <= 0) {
        return {};
    }
    bytes.truncate(length);
    return bytes.split('\n');
}

// The display a live marker names, read from its open file; empty when it names none.
QString displayIn(int fd, const QString& host, const QString& ourHost) {
    const QList<QByteArray> lines = linesIn(fd);
    if (lines.isEmpty()) {
        return {};
    }
    QString display = QString::fromUtf8(lines.first()).trimmed();
    for (QChar& c : display) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = u'_';
        }
    }
    // ":0" is ambiguous across computers that share the home folder.
    if (host != ourHost && display.startsWith(u':')) {
        display.prepend(host);
    }
    return display;
}

// The display of a live program's marker; a marker nobody holds (its program was killed) is
// removed on the way, and yields nothing. socket: what it recorded there, for a marker of this
// computer.
QString liveDisplay(const QString& path, const QString& name, const QString& ourHost,
                    QString* socket = nullptr) {
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    QString display;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            // Nobody holds it: left behind. Removed only while it is still the file looked at.
            struct stat named {};
            if (::lstat(file.constData(), &named) == 0 && named.st_ino == opened.st_ino &&
                named.st_dev == opened.st_dev) {
                ::unlink(file.constData());
            }
        } else if (errno == EWOULDBLOCK && !name.endsWith(Unfinished) &&
                   opened.st_size <= LargestMarker) {
            const QString host = name.sliced(Prefix.size()).section(u'.', 0, -2);
            display = displayIn(fd, host, ourHost);
            if (socket != nullptr && host == ourHost) {
                *socket = QFile::decodeName(linesIn(fd).value(1));
            }
        }
    }
    ::close(fd);
    return display;
}

// Makes the marker, locked before it gets its name so that no other program takes it for one
// left behind; the open, locked file, or -1.
int leaveMarker(const QString& path, const QString& display, const QString& socketPath) {
    const QByteArray unfinished = QFile::encodeName(path + Unfinished);
    ::unlink(unfinished.constData()); // of an earlier program of the same number, killed
    const int fd =
        ::open(unfinished.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    QByteArray content = display.toUtf8() + '\n';
    if (!socketPath.isEmpty()) {
        content += QFile::encodeName(socketPath) + '\n';
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::write(fd, content.constData(), static_cast<size_t>(content.size())) !=
            static_cast<ssize_t>(content.size()) ||
        ::rename(unfinished.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(unfinished.constData());
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

RunningMarker::RunningMarker(const SettingsStore& store, const QString& display,
                             const QString& socketPath) {
    const QString folder = QFileInfo(store.location(uhrApplication())).absolutePath();
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    if (made) {
        return;
    }
    const QString ourHost = hostName();
    const QString ourName = Prefix + ourHost + u'.' + QString::number(::getpid());
    // Picked here, not by a name filter: that would compile a regular expression (PCRE2 and its
    // JIT, some 400 kB the program keeps) for one look at the folder.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(Prefix) || name == ourName || name == ourName + Unfinished) {
            continue;
        }
        const QString other = liveDisplay(folder + u'/' + name, name, ourHost);
        if (otherDisplay_.isEmpty()) {
            otherDisplay_ = other;
        }
    }
    path_ = folder + u'/' + ourName;
    descriptor_ = leaveMarker(path_, display.isEmpty() ? QStringLiteral("?") : display, socketPath);
}

QStringList RecordedSockets(const SettingsStore& store, const QString& display) {
    const QString folder = QFileInfo(store.location(uhrApplication())).absolutePath();
    const QString ourHost = hostName();
    const QString ours = XDisplayIdentity(display);
    QStringList sockets;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(Prefix) || name.endsWith(Unfinished)) {
            continue;
        }
        QString socket;
        const QString other = liveDisplay(folder + u'/' + name, name, ourHost, &socket);
        if (!socket.isEmpty() && XDisplayIdentity(other) == ours) {
            sockets << socket;
        }
    }
    return sockets;
}

RunningMarker::~RunningMarker() {
    if (descriptor_ >= 0) {
        // Removed while still locked, so nobody sees it unheld in between.
        ::unlink(QFile::encodeName(path_).constData());
        ::close(descriptor_);
    }
}

} // namespace uhr
