// The store as INI files of our own format (see ini_file.h for why not QSettings' INI format).
// A save runs under a lock file, reads the file as it is on disk now, puts its values in and
// replaces the file whole through a temporary file and a rename, so that two instances keep each
// other's values and a crash or a full disk leaves the old file as it was.

#include "settings/settings_store.h"

#include "settings/ini_file.h"
#include "platform/file_replace.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <filesystem>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

namespace uhr {

namespace {

// Settings are a few hundred bytes; a file far larger than any person's settings is no file of
// ours, and is neither read nor replaced.
constexpr qint64 LargestFile = 16 * 1024 * 1024;

// How long a save waits for another instance's save to end.
constexpr int LockWaitMilliseconds = 10000;

// Why a file could not be read: as for a save, but a permission that is missing is the one to
// read.
QString readFailureText(int code) {
    return code == EACCES || code == EPERM ? QStringLiteral("Keine Berechtigung zum Lesen.")
                                           : SaveFailureText(code);
}

QString settingsFolder(const QString& configFolder) {
    return configFolder + QStringLiteral("/VB and VBA Program Settings");
}

std::filesystem::path fileSystemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// What tells one version of a file from the next: a save renames a new file over the name, so
// the inode changes with every save; an edit in place changes the time or the size, and a change
// of its permissions (a file made unreadable) the status time.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds
    bool operator==(const FileVersion&) const = default;
};

FileVersion versionOf(const struct stat& entry) {
    const auto nanoseconds = [](const timespec& t) {
        return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
    };
    return {entry.st_dev, entry.st_ino, entry.st_size, nanoseconds(entry.st_mtim),
            nanoseconds(entry.st_ctim)};
}

// The file's document; a file that does not exist is empty. Nothing when it exists but cannot be
// read whole: not a regular file (a FIFO would block the read), too large, unreadable (error
// tells why).
std::optional<IniDocument> loadFile(const QString& path, QString* error,
                                    FileVersion* version = nullptr) {
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::stat(name.constData(), &entry) != 0) {
        if (errno == ENOENT && !QFileInfo(path).isSymLink()) {
            return IniDocument{};
        }
        if (error != nullptr) {
            *error = QStringLiteral("%1: %2").arg(path, SaveFailureText(errno));
        }
        return std::nullopt;
    }
    const auto fail = [&](const QString& why) -> std::optional<IniDocument> {
        if (error != nullptr) {
            *error = QStringLiteral("%1: %2").arg(path, why);
        }
        return std::nullopt;
    };
    if (!S_ISREG(entry.st_mode)) {
        return fail(QStringLiteral("Das ist keine gewöhnliche Datei."));
    }
    const QString tooLarge =
        QStringLiteral("Die Datei ist größer als 16 MiB, also keine Einstellungsdatei.");
    if (entry.st_size > LargestFile) {
        return fail(tooLarge);
    }
    // Read here rather than through QFile, whose reasons are English.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fail(readFailureText(errno));
    }
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            return fail(readFailureText(code));
        }
        if (got == 0 || bytes.size() > LargestFile) {
            break;
        }
        bytes.append(buffer, got);
    }
    ::close(fd);
    if (bytes.size() > LargestFile) {
        return fail(tooLarge); // it grew since the look at its size
    }
    if (version != nullptr) {
        *version = versionOf(entry);
    }
    return parseIni(decodeIniBytes(bytes));
}

// A lock path that is no regular file (a FIFO, a folder, a device) would block or fail every
// look at the lock: no save waits for it.
bool lockIsAFileOrNone(const QString& lockPath) {
    struct stat entry {};
    return ::stat(QFile::encodeName(lockPath).constData(), &entry) != 0 || S_ISREG(entry.st_mode);
}

// Takes the lock, waiting for another instance's save to end. A save killed between creating
// the lock file and writing its owner into it leaves an empty file, which QLockFile takes for
// stale only after half a minute; once it is a second old and nobody holds it (a live owner
// keeps a file lock on it), it is removed and the lock taken.
bool takeLock(QLockFile& lock, const QString& lockPath) {
    if (!lockIsAFileOrNone(lockPath)) {
        return false;
    }
    QDeadlineTimer deadline(LockWaitMilliseconds);
    while (!lock.tryLock(100)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired()) {
            return false;
        }
        qint64 pid = 0;
        QString host;
        QString application;
        const QFileInfo file(lockPath);
        if (!lock.getLockInfo(&pid, &host, &application) && file.exists() &&
            file.lastModified().msecsTo(QDateTime::currentDateTime()) > 1000) {
            lock.removeStaleLockFile();
        }
    }
    return true;
}

// Why no small file can be made in the folder now (a full disk, a quota, a size limit): the error
// of writing one there, which leaves nothing behind; 0 when it can be made.
int whyNoSmallFileFits(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    int fd = ::open(name.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    QByteArray probe;
    if (fd < 0) {
        // A file system without unnamed files: a named one, removed at once.
        probe = name + "/.uhr-probe-" + QByteArray::number(::getpid());
        fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            return errno;
        }
    }
    // As much as a lock file holds: the process, the host and the program's name.
    const QByteArray content(256, 'x');
    int error = 0;
    errno = 0;
    if (::write(fd, content.constData(), static_cast<size_t>(content.size())) !=
            static_cast<ssize_t>(content.size()) ||
        ::fsync(fd) != 0) {
        error = errno != 0 ? errno : ENOSPC;
    }
    ::close(fd);
    if (!probe.isEmpty()) {
        ::unlink(probe.constData());
    }
    return error;
}

QString lockFailure(const QLockFile& lock, const QString& path) {
    if (!lockIsAFileOrNone(path)) {
        return QStringLiteral("%1: Die Sperrdatei ist keine gewöhnliche Datei.").arg(path);
    }
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("%1: Die Datei wird gerade von einem anderen Programm gespeichert.")
            .arg(path);
    case QLockFile::PermissionError: {
        // Qt gives this for a read-only disk too; the folder tells which it is.
        const QString folder = QFileInfo(path).absolutePath();
        const int code =
            ::access(QFile::encodeName(folder).constData(), W_OK) != 0 ? errno : EACCES;
        return QStringLiteral("%1: %2").arg(folder, SaveFailureText(code));
    }
    case QLockFile::UnknownError:
        // Qt keeps the cause to itself (a full disk cuts the writing of the lock short): a small
        // file of our own, written where the lock goes, finds it again.
        if (const int code = whyNoSmallFileFits(QFileInfo(path).absolutePath()); code != 0) {
            return QStringLiteral("%1: Die Sperrdatei konnte nicht angelegt werden: %2")
                .arg(path, SaveFailureText(code));
        }
        break;
    case QLockFile::NoError:
        break;
    }
    return QStringLiteral("%1: Die Sperrdatei konnte nicht angelegt werden.").arg(path);
}

} // namespace

QString SettingsStore::location(const QString& application) const {
    return settingsFolder(configFolder_) + u'/' + application + QStringLiteral(".ini");
}

// Each file is parsed once for as long as it stays the same, not again for every value read or
// every save.
struct SettingsStore::Cache {
    struct Parsed {
        FileVersion version;
        IniDocument document;
    };
    std::map<QString, Parsed> files;

    // The file's document as it is on disk now: the one kept from before while the file is the
    // same, else read and kept. Nothing when the file cannot be read whole (error tells why).
    const IniDocument* current(const QString& path, QString* error) {
        struct stat entry {};
        const auto kept = files.find(path);
        if (kept != files.end() && ::stat(QFile::encodeName(path).constData(), &entry) == 0 &&
            kept->second.version == versionOf(entry)) {
            return &kept->second.document;
        }
        FileVersion version;
        std::optional<IniDocument> document = loadFile(path, error, &version);
        if (!document) {
            files.erase(path);
            return nullptr;
        }
        Parsed& parsed = files[path];
        parsed = {version, std::move(*document)};
        return &parsed.document;
    }

    // The document just saved to the file.
    void keep(const QString& path, IniDocument document) {
        struct stat entry {};
        if (::stat(QFile::encodeName(path).constData(), &entry) == 0) {
            files[path] = {versionOf(entry), std::move(document)};
        } else {
            files.erase(path);
        }
    }
};

SettingsStore::Cache& SettingsStore::cache() const {
    if (!cache_) {
        cache_ = std::make_shared<Cache>();
    }
    return *cache_;
}

std::optional<QString> SettingsStore::readStored(const QString& application, const QString& section,
                                                 const QString& key) const {
    const IniDocument* document = cache().current(location(application), nullptr);
    if (document == nullptr) {
        return std::nullopt;
    }
    return iniValue(*document, section, key);
}

QString SettingsStore::saveValues(const QString& application,
                                  const std::vector<Unsaved>& values) const {
    const QString folder = settingsFolder(configFolder_);
    std::error_code created;
    std::filesystem::create_directories(fileSystemPath(folder), created);
    if (created) {
        return QStringLiteral("%1: %2").arg(folder, SaveFailureText(created.value()));
    }

    const QString path = location(application);
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!takeLock(lock, path + QStringLiteral(".lock"))) {
        return lockFailure(lock, path + QStringLiteral(".lock"));
    }

    // What another instance saved since this one read stays; a file that is there but cannot
    // be read is not replaced, or its values would be lost unseen.
    QString error;
    const IniDocument* onDisk = cache().current(path, &error);
    if (onDisk == nullptr) {
        return error;
    }
    IniDocument document = *onDisk;
    for (const Unsaved& value : values) {
        if (value.onlyWhereAbsent && iniValue(document, value.section, value.key)) {
            continue; // the file has a value of its own there: not ours to undo
        }
        setIniValue(document, value.section, value.key, value.text);
    }

    const WriteResult written =
        ReplaceFile(path, serializeIni(document).toUtf8(), AtALink::WriteThrough);
    if (!written.ok) {
        return QStringLiteral("%1: %2").arg(path, written.reason);
    }
    cache().keep(path, std::move(document)); // still under the lock: nobody saved since
    return {};
}

int SettingsStore::removeStored(const QString& application) const {
    const QString path = location(application);
    if (cache_) {
        cache_->files.erase(path);
    }
    QLockFile lock(path + QStringLiteral(".lock"));
    // Without a folder there is no lock to take and nothing to remove; only a save in progress
    // stops the removal.
    if (!takeLock(lock, path + QStringLiteral(".lock")) &&
        lock.error() == QLockFile::LockFailedError) {
        return EBUSY;
    }
    std::error_code removed;
    std::filesystem::remove(fileSystemPath(path), removed);
    return removed ? removed.value() : 0;
}

int SettingsStore::invalidNameCode() {
    return EINVAL;
}

} // namespace uhr
