#include "platform/single_instance.h"

#include "platform/descriptor_wait_unix.h"
#include "platform/x_display_name.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace uhr {

namespace {

// Longer than a start may hold it: up to ten seconds of waiting for a slow session bus before
// the first window, and the window itself.
constexpr int LockWaitMilliseconds = 15000;
constexpr int AnswerWaitMilliseconds = 3000;
// Without the lock, how long a start whose claim of the name failed looks for the one that made
// it (a start at the same moment listens right after its claim).
constexpr int ClaimWaitMilliseconds = 1000;
// After the process ran out of descriptors, the next try to take a caller.
constexpr int RetryAcceptMilliseconds = 100;
constexpr int Backlog = 32;
const QByteArray ShowRequest = "show\n";
const QByteArray Shown = "ok\n";

bool fitsAnAddress(const QByteArray& path) {
    return !path.isEmpty() && static_cast<std::size_t>(path.size()) < sizeof(sockaddr_un::sun_path);
}

sockaddr_un addressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return address;
}

QString socketName(const QString& display) {
    QString name = XDisplayIdentity(display);
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() || c.unicode() > 127) {
            c = u'_';
        }
    }
    return QStringLiteral("uhr-") + name + QStringLiteral(".socket");
}

// The lock beside the socket: a regular file only, opened without following a link and without
// waiting (a FIFO planted there would hold the open for ever). -1 when there is none to take.
int openLock(const QByteArray& path) {
    struct stat entry {};
    if (::lstat(path.constData(), &entry) == 0 && !S_ISREG(entry.st_mode)) {
        return -1;
    }
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits at most until the deadline for the lock; the kernel lets go of it when its holder ends.
bool takeLock(int fd, QDeadlineTimer deadline) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

// True when a program listens at the path: it was asked to show itself. A program that listens
// but is too busy to answer in time still owns the settings, so no second one starts beside it.
bool askTheOther(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const sockaddr_un address = addressOf(path);
    const QDeadlineTimer deadline(AnswerWaitMilliseconds);
    bool connected = false;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            connected = true;
            break;
        }
        const int error = errno;
        if (error == EINPROGRESS) {
            connected = WaitForDescriptor(fd, POLLOUT, deadline);
            break;
        }
        if (error == EINTR) {
            continue;
        }
        if (error == EAGAIN) {
            // Its queue of callers is full: it is there, but busy.
            if (deadline.hasExpired()) {
                break;
            }
            QThread::msleep(20);
            continue;
        }
        ::close(fd); // nobody listens: refused, or no socket at all
        return false;
    }
    if (connected &&
        ::send(fd, ShowRequest.constData(), static_cast<std::size_t>(ShowRequest.size()),
               MSG_NOSIGNAL) == ShowRequest.size()) {
        QByteArray reply;
        char buffer[16];
        while (!reply.contains('\n') && reply.size() < 16 &&
               WaitForDescriptor(fd, POLLIN, deadline)) {
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got > 0) {
                reply.append(buffer, got);
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                break; // it closed without an answer, which is no reason to start a second one
            }
        }
    }
    ::close(fd);
    return true;
}

// A socket bound and listening at the path, or -1 (errno tells why). Bind fails where anything
// is at the name already.
int bindAndListen(const QByteArray& path) {
    if (!fitsAnAddress(path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const sockaddr_un address = addressOf(path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, Backlog) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

// One caller: a line within the deadline and the byte limit, else it is dropped.
struct Caller {
    int fd = -1;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> readable;
    QTimer deadline;
    bool done = false;

    ~Caller() {
        readable.reset(); // before the descriptor goes, so no notifier outlives it
        ::close(fd);
    }
};

class SingleInstance::Server {
public:
    Server(int fd, QByteArray path, std::function<void()>& show)
        : fd_(fd), path_(std::move(path)), show_(show) {
        struct stat entry {};
        if (::lstat(path_.constData(), &entry) == 0) {
            bound_ = {entry.st_dev, entry.st_ino};
        }
        incoming_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(incoming_.get(), &QSocketNotifier::activated, &context_,
                         [this] { takeCallers(); });
        retry_.setSingleShot(true);
        QObject::connect(&retry_, &QTimer::timeout, &context_, [this] { resumeTaking(); });
    }
    ~Server() {
        callers_.clear();
        incoming_.reset();
        ::close(fd_);
        // The socket goes with the program, unless a later one has put its own there.
        struct stat entry {};
        if (::lstat(path_.constData(), &entry) == 0 && S_ISSOCK(entry.st_mode) &&
            std::pair{entry.st_dev, entry.st_ino} == bound_) {
            ::unlink(path_.constData());
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    [[nodiscard]] int open() const { return static_cast<int>(callers_.size()); }

private:
    void takeCallers() {
        while (callers_.size() < static_cast<std::size_t>(MaxConnections)) {
            const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                addCaller(fd);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the socket stays, the caller waits in its queue, and the
                // next try comes after a pause (the notifier would fire at once again).
                incoming_->setEnabled(false);
                retry_.start(RetryAcceptMilliseconds);
            }
            return; // EAGAIN: nobody else waits
        }
        incoming_->setEnabled(false); // the rest wait until a caller is done
    }

    void resumeTaking() {
        if (!retry_.isActive() && callers_.size() < static_cast<std::size_t>(MaxConnections)) {
            incoming_->setEnabled(true);
        }
    }

    void addCaller(int fd) {
        auto caller = std::make_unique<Caller>();
        Caller* c = caller.get();
        c->fd = fd;
        c->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(c->readable.get(), &QSocketNotifier::activated, &context_,
                         [this, c] { read(*c); });
        c->deadline.setSingleShot(true);
        QObject::connect(&c->deadline, &QTimer::timeout, &context_, [this, c] { drop(*c); });
        c->deadline.start(RequestDeadlineMilliseconds);
        callers_.emplace(c, std::move(caller));
    }

    void read(Caller& caller) {
        char buffer[MaxRequestBytes + 1];
        const ssize_t got = ::recv(caller.fd, buffer, sizeof(buffer), 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (got <= 0) {
            drop(caller);
            return;
        }
        caller.received.append(buffer, got);
        if (!caller.received.contains('\n')) {
            if (caller.received.size() > MaxRequestBytes) {
                drop(caller); // a request is one short line; this is no caller of ours
            }
            return;
        }
        if (caller.received.left(caller.received.indexOf('\n') + 1) == ShowRequest && show_) {
            show_();
        }
        [[maybe_unused]] const ssize_t sent =
            ::send(caller.fd, Shown.constData(), static_cast<std::size_t>(Shown.size()),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        drop(caller);
    }

    // The caller is done; it goes once the event that said so is handled.
    void drop(Caller& caller) {
        if (caller.done) {
            return;
        }
        caller.done = true;
        caller.readable->setEnabled(false);
        caller.deadline.stop();
        QTimer::singleShot(0, &context_, [this, c = &caller] {
            callers_.erase(c);
            resumeTaking();
        });
    }

    int fd_;
    QByteArray path_;
    std::pair<dev_t, ino_t> bound_{};
    std::function<void()>& show_;
    QObject context_;
    std::unique_ptr<QSocketNotifier> incoming_;
    QTimer retry_;
    std::map<Caller*, std::unique_ptr<Caller>> callers_;
};

SingleInstance::SingleInstance(QString socketPath, bool ownFolder)
    : socketPath_(std::move(socketPath)), ownFolder_(ownFolder) {}

SingleInstance::~SingleInstance() {
    server_.reset();
    if (ownFolder_ && !socketPath_.isEmpty()) {
        // Nobody else knows the folder: the lock goes too, and the folder once empty.
        const QByteArray path = QFile::encodeName(socketPath_);
        ::unlink((path + ".lock").constData());
        ::rmdir(QFile::encodeName(QFileInfo(socketPath_).path()).constData());
    }
    unlock();
}

bool SingleInstance::becomeTheOne(std::function<void()> show) {
    show_ = std::move(show);
    if (socketPath_.isEmpty()) {
        std::fprintf(stderr, "uhr: no private folder for the socket; starting all the same\n");
        return true;
    }
    const QString folder = QFileInfo(socketPath_).path();
    if (!IsPrivateFolder(folder)) {
        std::fprintf(stderr, "uhr: %s is no private folder; starting all the same\n",
                     qPrintable(folder));
        return true;
    }
    const QByteArray path = QFile::encodeName(socketPath_);
    // Held from the look for another program until this one listens.
    const QByteArray lockPath = path + ".lock";
    lockFd_ = openLock(lockPath);
    locked_ = lockFd_ >= 0 && takeLock(lockFd_, QDeadlineTimer(LockWaitMilliseconds));
    if (askTheOther(path)) {
        unlock();
        return false;
    }
    if (locked_) {
        return true;
    }
    std::fprintf(stderr, "uhr: %s cannot be taken; starting all the same\n", lockPath.constData());
    // Without the lock the name itself is claimed, at once: of two starts at the same moment only
    // one can bind it, and the other finds that one listening. A socket this program did not
    // make is never removed then; it may be another start's that is about to listen.
    if (const int fd = bindAndListen(path); fd >= 0) {
        server_ = std::make_unique<Server>(fd, path, show_);
        return true;
    }
    if (errno != EADDRINUSE) {
        return true;
    }
    const QDeadlineTimer deadline(ClaimWaitMilliseconds);
    do {
        if (askTheOther(path)) {
            return false;
        }
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return true;
}

void SingleInstance::listen() {
    if (server_ || socketPath_.isEmpty()) {
        unlock();
        return;
    }
    const QString folder = QFileInfo(socketPath_).path();
    if (!IsPrivateFolder(folder)) {
        std::fprintf(stderr, "uhr: %s is no private folder; not listening\n", qPrintable(folder));
        unlock();
        return;
    }
    const QByteArray path = QFile::encodeName(socketPath_);
    // Nobody answered: with the lock held, a socket left at the path belongs to a program that
    // died.
    struct stat entry {};
    if (locked_ && ::lstat(path.constData(), &entry) == 0 && S_ISSOCK(entry.st_mode)) {
        ::unlink(path.constData());
    }
    const int fd = bindAndListen(path);
    if (fd >= 0) {
        server_ = std::make_unique<Server>(fd, path, show_);
    } else {
        std::fprintf(stderr, "uhr: cannot listen on %s: %s\n", path.constData(),
                     std::strerror(errno));
    }
    unlock(); // a later start now finds this one
}

int SingleInstance::openConnections() const {
    return server_ ? server_->open() : 0;
}

void SingleInstance::unlock() {
    if (lockFd_ >= 0) {
        ::close(lockFd_); // lets go of the lock; the file stays for the next start
        lockFd_ = -1;
    }
}

bool IsPrivateFolder(const QString& path) {
    struct stat entry {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &entry) == 0 &&
           S_ISDIR(entry.st_mode) && entry.st_uid == ::geteuid() && (entry.st_mode & 07777) == 0700;
}

QString InstanceSocketPath(const QString& runtimeFolder, const QString& display,
                           const QString& temporaryFolder) {
    const QString name = socketName(display);
    const auto usable = [&name](const QString& folder) {
        return QFileInfo(folder).isAbsolute() && IsPrivateFolder(folder) &&
               fitsAnAddress(QFile::encodeName(folder + u'/' + name));
    };
    if (usable(runtimeFolder)) {
        return runtimeFolder + u'/' + name;
    }
    if (!QFileInfo(temporaryFolder).isAbsolute()) {
        return {};
    }
    const QString own = temporaryFolder + QStringLiteral("/uhr-%1").arg(::geteuid());
    // Made here when missing; one that is there already is taken only when it passes the test
    // (another user may have made it first, to read or plant what lies in it).
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return usable(own) ? own + u'/' + name : QString();
}

QString InstanceDisplay() {
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("default"));
    }
    return display;
}

QString TemporaryFolder() {
    const QString folder = qEnvironmentVariable("TMPDIR");
    return folder.startsWith(u'/') ? folder : QStringLiteral("/tmp");
}

QString InstanceSocketPath() {
    return InstanceSocketPath(qEnvironmentVariable("XDG_RUNTIME_DIR"), InstanceDisplay(),
                              TemporaryFolder());
}

QString PrivateSocketPath(const QString& temporaryFolder, const QString& display) {
    if (!QFileInfo(temporaryFolder).isAbsolute()) {
        return {};
    }
    QByteArray pattern =
        QFile::encodeName(temporaryFolder + QStringLiteral("/uhr-%1-XXXXXX").arg(::geteuid()));
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    const QString path = QFile::decodeName(pattern) + u'/' + socketName(display);
    if (!IsPrivateFolder(QFile::decodeName(pattern)) || !fitsAnAddress(QFile::encodeName(path))) {
        ::rmdir(pattern.constData());
        return {};
    }
    return path;
}

bool AskToShow(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    return fitsAnAddress(path) && IsPrivateFolder(QFileInfo(socketPath).path()) &&
           askTheOther(path);
}

} // namespace uhr
