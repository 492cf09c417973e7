#pragma once

#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>

namespace uhr {

// The path as the file system names it (UTF-8 on Linux, UTF-16 on Windows).
[[nodiscard]] std::filesystem::path FileSystemPath(const QString& path);

// True when the path names an existing folder (a link to one counts); every error is false.
// A network path may make this wait for the network, so a caller that must not stall runs it off
// the user-interface thread.
[[nodiscard]] bool FolderExists(const QString& path);

// The address the file manager is given for a folder: an absolute file:// URL.
[[nodiscard]] QUrl FolderUrl(const QString& folder);

// Hands the folder to the opener as a file:// URL, but only when it is an existing folder: a
// file, which the desktop would run or open with some program, never reaches it. True when the
// opener reports success.
bool OpenFolder(const QString& folder, const std::function<bool(const QUrl&)>& opener);

} // namespace uhr
