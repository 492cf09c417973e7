/*
 * Lists a folder's direct entries, without descending.
 */
#include "tests/settings/test_folder.h"

#include <QDir>

namespace uhr::test {

QStringList folderEntries(const QString& folder) {
    // System adds FIFOs, sockets and dangling links; a missing folder yields an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace uhr::test
