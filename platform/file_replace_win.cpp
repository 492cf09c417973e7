#include "platform/file_replace.h"

#include <QSaveFile>

namespace uhr {

QString SaveFailureText(int code) {
    return QStringLiteral("Systemfehler %1").arg(code);
}

// QSaveFile names its own copies.
void SetTemporaryFileSeam(TemporaryFileSeam /*seam*/) {}

// QSaveFile's copies on Windows are its own to remove.
void RemoveStaleCopies(const QString& /*path*/) {}
void RemoveStaleCopies(const QString& /*path*/, std::int64_t /*now*/) {}

// Windows replaces the file through QSaveFile; a link there is rare and the user's own.
WriteResult ReplaceFile(const QString& path, const QByteArray& content, AtALink /*atALink*/) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return {false, file.errorString()};
    }
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, reason};
    }
    if (!file.commit()) {
        return {false, file.errorString()};
    }
    return {true, {}};
}

} // namespace uhr
