#pragma once

#include <QByteArray>
#include <QString>

namespace uhr::test {

// A file's bytes; empty when it cannot be read.
[[nodiscard]] QByteArray fileBytes(const QString& path);
// Writes the bytes, making the folders on the way; false when that failed.
bool writeFileBytes(const QString& path, const QByteArray& bytes);

} // namespace uhr::test
