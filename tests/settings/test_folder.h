#pragma once

#include "tests/support/file_bytes.h"
#include "tests/support/ordinary_user.h"

#include <QString>
#include <QStringList>

namespace uhr::test {

// Every name in a folder, hidden ones too.
[[nodiscard]] QStringList folderEntries(const QString& folder);

// Runs as an ordinary user while it lives when the tests run as root.
using Unprivileged = AsOrdinaryUser;

} // namespace uhr::test
