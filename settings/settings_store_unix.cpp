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
#include <system_error>

#include <unistd.h>

namespace uhr {

namespace {

// Settings are a few hundred bytes; anything far larger is no settings file of ours.
constexpr qint64 LargestFile = 4 * 1024 * 1024;

// How long a save waits for another instance's save to end.
constexpr int LockWaitMilliseconds = 10000;

QString settingsFolder(const QString& configFolder) {
    return configFolder + QStringLiteral("/VB and VBA Program Settings");
}

std::filesystem::path fileSystemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The file's document; a file that does not exist, or is too large to be ours, is empty.
// Nothing when it exists but cannot be read (error tells why).
std::optional<IniDocument> loadFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
            return IniDocument{};
        }
        if (error != nullptr) {
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    if (file.size() > LargestFile) {
        return IniDocument{};
    }
    // Read what is there, not a buffer of the largest size: the file is read on every look-up.
    const QByteArray bytes = file.readAll();
    if (bytes.size() > LargestFile) {
        return IniDocument{};
    }
    if (file.error() != QFileDevice::NoError) {
        if (error != nullptr) {
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    return parseIni(decodeIniBytes(bytes));
}

// Takes the lock, waiting for another instance's save to end. A save killed between creating
// the lock file and writing its owner into it leaves an empty file, which QLockFile takes for
// stale only after half a minute; once it is a second old and nobody holds it (a live owner
// keeps a file lock on it), it is removed and the lock taken.
bool takeLock(QLockFile& lock, const QString& lockPath) {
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

QString lockFailure(const QLockFile& lock, const QString& path) {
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
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("%1: Die Sperrdatei konnte nicht angelegt werden.").arg(path);
}

} // namespace

QString SettingsStore::location(const QString& application) const {
    return settingsFolder(configFolder_) + u'/' + application + QStringLiteral(".ini");
}

std::optional<QString> SettingsStore::readStored(const QString& application, const QString& section,
                                                 const QString& key) const {
    const std::optional<IniDocument> document = loadFile(location(application), nullptr);
    if (!document) {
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
    std::optional<IniDocument> document = loadFile(path, &error);
    if (!document) {
        return error;
    }
    for (const Unsaved& value : values) {
        setIniValue(*document, value.section, value.key, value.text);
    }

    const WriteResult written =
        ReplaceFile(path, serializeIni(*document).toUtf8(), AtALink::WriteThrough);
    if (!written.ok) {
        return QStringLiteral("%1: %2").arg(path, written.reason);
    }
    return {};
}

int SettingsStore::removeStored(const QString& application) const {
    const QString path = location(application);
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
