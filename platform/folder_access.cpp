/*
 * Turns Qt path strings into standard paths and file URLs; a folder must pass the existence check
 * before the caller's opener sees it.
 */
#include "platform/folder_access.h"

#include <QFileInfo>

#include <exception>
#include <system_error>

namespace uhr {

std::filesystem::path FileSystemPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

bool FolderExists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    try {
        std::error_code error;
        // With the error code a failed look-up yields false instead of an exception.
        return std::filesystem::is_directory(FileSystemPath(path), error) && !error;
    } catch (const std::exception&) {
        // A text the file system cannot name (a lone surrogate, say) names no folder.
        return false;
    }
}

QUrl FolderUrl(const QString& folder) {
    // A relative folder is resolved against the current directory first.
    return QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath());
}

bool OpenFolder(const QString& folder, const std::function<bool(const QUrl&)>& opener) {
    if (!opener || !FolderExists(folder)) {
        return false;
    }
    return opener(FolderUrl(folder));
}

} // namespace uhr
