/*
 * Reads and writes whole files for tests, reporting failure by return value.
 */
#include "tests/support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uhr::test {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    // The result is not needed: without the folder, the open below fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace uhr::test
