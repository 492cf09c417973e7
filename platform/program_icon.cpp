/*
 * Builds the two places where the icon can be, tries them in order and gives the first readable
 * file as a clean absolute path.
 */
#include "platform/program_icon.h"

#include <QDir>
#include <QFileInfo>

namespace uhr {

QString InstalledDataFolder() {
    return QStringLiteral(UHR_DATA_DIR);
}

QString ProgramIconFile(const QString& programFolder, int size, const QString& installedData) {
    // One arg() call fills both %1 places: size 48 gives 48x48.
    const QString inTheme =
        QStringLiteral("/icons/hicolor/%1x%1/apps/de.uhrzeit.Uhr.png").arg(size);
    const QString candidates[] = {
        programFolder + QStringLiteral("/../share") + inTheme,
        installedData + inTheme,
    };
    for (const QString& candidate : candidates) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isReadable()) {
            // Absolute and without "..": the service may resolve it from another folder.
            return QDir::cleanPath(file.absoluteFilePath());
        }
    }
    return {};
}

} // namespace uhr
