#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace uhr {

struct WriteResult {
    bool ok = false;
    // Why the file could not be written, in words for the user; empty on success.
    QString reason;
};

// What a save does when the name it writes is a symbolic link.
enum class AtALink {
    WriteThrough, // the file the link points to gets the new content (the user's own folders)
    ReplaceLink,  // the link itself is replaced by the new file; its target stays untouched
};

// Replaces the file whole with the content, or leaves it as it was: the content goes into a
// new temporary file "<name>.XXXXXX" beside the target, which is renamed over the name once it
// is written and flushed to the disk. An existing file keeps its permissions; a new one gets
// 0644 less the umask.
[[nodiscard]] WriteResult ReplaceFile(const QString& path, const QByteArray& content,
                                      AtALink atALink);

// Removes what saves of this file left behind when they were killed between writing and renaming:
// the temporary copies "<name>.XXXXXX" that are regular files of this user and older than a
// minute (a younger one may belong to a save still running).
void RemoveStaleCopies(const QString& path);
// The same, a minute before now (seconds since the epoch, as the file system counts them).
void RemoveStaleCopies(const QString& path, std::int64_t now);

// For tests: how the saves that follow make their temporary files. Without unnamed files a save
// takes the way it takes on file systems that have none (network shares); the letters are the
// suffixes of the next temporary names, in turn, before random ones, so that a test can plant
// something at a name a save will try.
struct TemporaryFileSeam {
    bool unnamedFiles = true;
    std::vector<QByteArray> nextLetters;
};
void SetTemporaryFileSeam(TemporaryFileSeam seam);

// Why a save failed, for a system error code (errno): in German for the causes a save meets
// (a full disk or quota, a read-only or failing disk, no permission, a path through a file or
// too many links, too long a name, too many open files), else "Systemfehler <code>" and the
// system's own message in brackets.
[[nodiscard]] QString SaveFailureText(int code);

} // namespace uhr
