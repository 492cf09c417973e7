#include "platform/file_replace.h"

#include "platform/system_message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <mutex>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uhr {

namespace {

constexpr int TemporaryNameTries = 100;
// The letters after "<name>." that make a temporary name.
constexpr qsizetype RandomLetters = 6;

std::mutex seamMutex;
TemporaryFileSeam seam;

bool unnamedFilesWanted() {
    const std::lock_guard<std::mutex> guard(seamMutex);
    return seam.unnamedFiles;
}

// The letters a test asked for next, or nothing.
std::optional<QByteArray> plannedLetters() {
    const std::lock_guard<std::mutex> guard(seamMutex);
    if (seam.nextLetters.empty()) {
        return std::nullopt;
    }
    QByteArray letters = seam.nextLetters.front();
    seam.nextLetters.erase(seam.nextLetters.begin());
    return letters;
}

// The real file behind a link, when a save writes through links: an existing target by its
// resolved path, a dangling link by the name it points to.
QByteArray linkTarget(const QByteArray& path) {
    struct stat entry {};
    if (::lstat(path.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
        return path;
    }
    if (char* resolved = ::realpath(path.constData(), nullptr)) {
        QByteArray target(resolved);
        std::free(resolved);
        return target;
    }
    QByteArray pointsTo(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), pointsTo.data(), pointsTo.size());
    if (length <= 0 || length >= static_cast<ssize_t>(pointsTo.size())) {
        return path;
    }
    pointsTo.truncate(length);
    if (pointsTo.startsWith('/')) {
        return pointsTo;
    }
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? pointsTo : path.left(slash + 1) + pointsTo;
}

// "<name>.XXXXXX"; a name that leaves no room for the suffix is cut, so that a file whose name
// is as long as the file system allows can still be saved.
QByteArray temporaryName(const QByteArray& target) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr qsizetype Suffix = 1 + RandomLetters;
    const qsizetype slash = target.lastIndexOf('/');
    const qsizetype baseLength = target.size() - (slash + 1);
    QByteArray name =
        target.left(target.size() - std::max<qsizetype>(0, baseLength + Suffix - NAME_MAX));
    name += '.';
    if (const std::optional<QByteArray> planned = plannedLetters()) {
        return name + *planned;
    }
    for (qsizetype i = 0; i < RandomLetters; ++i) {
        name += Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))];
    }
    return name;
}

bool writeAll(int fd, const QByteArray& content) {
    const char* next = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// The content on the disk (written and flushed, so that a power cut leaves the old file or the
// new one, never an empty one) in a file of a temporary name beside the target; nothing when that
// fails, and error tells why.
bool writeFlushed(int fd, const QByteArray& content, mode_t mode, bool keepMode, int& error) {
    if (keepMode) {
        ::fchmod(fd, mode); // the umask would take bits the old file had
    }
    if (!writeAll(fd, content) || ::fsync(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// A fresh temporary name for which make succeeds (it fails with EEXIST while the name is taken);
// nothing when make fails otherwise, or no name is free, and errno says why.
template <typename Make>
std::optional<QByteArray> freshName(const QByteArray& target, Make make) {
    for (int i = 0; i < TemporaryNameTries; ++i) {
        QByteArray name = temporaryName(target);
        if (make(name)) {
            return name;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}

// Closes a written file that has its name; a failure at the close (a network file system may
// tell one only there) takes the name away again.
bool closeNamed(int fd, const QByteArray& name, int& error) {
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(name.constData());
        return false;
    }
    return true;
}

std::optional<QByteArray> writeTemporary(const QByteArray& target, const QByteArray& folder,
                                         const QByteArray& content, mode_t mode, bool keepMode,
                                         int& error) {
    // First into a file without a name, which gets its temporary name only once it is whole: a
    // save killed on the way leaves nothing behind.
    const int unnamed = unnamedFilesWanted()
                            ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode)
                            : -1;
    if (unnamed >= 0) {
        if (!writeFlushed(unnamed, content, mode, keepMode, error)) {
            ::close(unnamed);
            return std::nullopt;
        }
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(unnamed);
        const std::optional<QByteArray> linked = freshName(target, [&self](const QByteArray& name) {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                            AT_SYMLINK_FOLLOW) == 0;
        });
        if (linked) {
            return closeNamed(unnamed, *linked, error) ? linked : std::nullopt;
        }
        ::close(unnamed); // no /proc to link through: a named file instead
    }
    // Where the file system has no unnamed files (network file systems): a new file of a fresh
    // name, never one that is there already.
    int fd = -1;
    const std::optional<QByteArray> name = freshName(target, [&](const QByteArray& candidate) {
        fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode);
        return fd >= 0;
    });
    if (!name) {
        error = errno;
        return std::nullopt;
    }
    if (!writeFlushed(fd, content, mode, keepMode, error)) {
        ::close(fd);
        ::unlink(name->constData());
        return std::nullopt;
    }
    return closeNamed(fd, *name, error) ? name : std::nullopt;
}

WriteResult failure(int code) {
    return {false, SaveFailureText(code)};
}

} // namespace

void SetTemporaryFileSeam(TemporaryFileSeam wanted) {
    const std::lock_guard<std::mutex> guard(seamMutex);
    seam = std::move(wanted);
}

void RemoveStaleCopies(const QString& path) {
    RemoveStaleCopies(path, std::time(nullptr));
}

void RemoveStaleCopies(const QString& path, std::int64_t now) {
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString prefix = target.fileName() + u'.';
    // All names, filtered here: a user name may hold characters a name filter takes as wildcards.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const std::int64_t minuteAgo = now - 60;
    for (const QString& name : names) {
        if (name.size() != prefix.size() + RandomLetters || !name.startsWith(prefix)) {
            continue;
        }
        const QStringView suffix = QStringView(name).sliced(prefix.size());
        if (!std::all_of(suffix.begin(), suffix.end(),
                         [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); })) {
            continue;
        }
        const QByteArray copy = QFile::encodeName(folder.filePath(name));
        struct stat entry {};
        if (::lstat(copy.constData(), &entry) == 0 && S_ISREG(entry.st_mode) &&
            entry.st_uid == ::geteuid() && entry.st_mtime < minuteAgo) {
            ::unlink(copy.constData());
        }
    }
}

QString SaveFailureText(int code) {
    switch (code) {
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
    case EDQUOT:
        return QStringLiteral("Ihr Speicherkontingent auf dem Datenträger ist erschöpft.");
    case EFBIG:
        return QStringLiteral("Die Datei wäre größer, als das System erlaubt.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung zum Schreiben.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name ist zu lang.");
    case ENOENT:
        return QStringLiteral("Der Ordner existiert nicht.");
    case EISDIR:
        return QStringLiteral("Unter dem Namen liegt ein Ordner.");
    case EMFILE:
        return QStringLiteral("Das Programm hat zu viele Dateien geöffnet.");
    case ENFILE:
        return QStringLiteral("Im System sind zu viele Dateien geöffnet.");
    case EIO:
        return QStringLiteral("Der Datenträger meldet einen Lese- oder Schreibfehler.");
    case ELOOP:
        return QStringLiteral("Der Pfad führt über zu viele Verknüpfungen.");
    case ETXTBSY:
        return QStringLiteral("Die Datei wird gerade als Programm ausgeführt.");
    default:
        break;
    }
    // The rest are rare: the number to look up, and the system's own words (often English).
    const QString number = QStringLiteral("Systemfehler %1").arg(code);
    const std::optional<QString> system = SystemMessage(code);
    return system ? QStringLiteral("%1 (%2)").arg(number, *system) : number;
}

WriteResult ReplaceFile(const QString& path, const QByteArray& content, AtALink atALink) {
    if (path.isEmpty()) {
        return failure(ENOENT);
    }
    const QByteArray name = QFile::encodeName(path);
    const QByteArray target = atALink == AtALink::WriteThrough ? linkTarget(name) : name;

    // An existing file keeps its permissions; a link or anything else at the name does not lend
    // its own to the new file.
    mode_t mode = 0644;
    struct stat existing {};
    const bool keepMode = ::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (keepMode) {
        mode = existing.st_mode & 07777;
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : target.left(slash);
    int error = 0;
    const std::optional<QByteArray> temporary =
        writeTemporary(target, folder, content, mode, keepMode, error);
    if (!temporary) {
        return failure(error);
    }
    if (::rename(temporary->constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporary->constData());
        return failure(renameError);
    }

    // The rename itself reaches the disk with the folder's entry.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {true, {}};
}

} // namespace uhr
