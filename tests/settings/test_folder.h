#pragma once

#include "tests/support/ordinary_user.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace uhr::test {

[[nodiscard]] QByteArray fileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

// Every name in a folder, hidden ones too.
[[nodiscard]] QStringList folderEntries(const QString& folder);

// Runs as an ordinary user while it lives when the tests run as root.
using Unprivileged = AsOrdinaryUser;

} // namespace uhr::test
