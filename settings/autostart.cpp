#include "settings/autostart.h"

namespace uhr {

QString autoRunValueData(const QString& folder, const QString& fileName, QChar separator) {
    QString name = fileName;
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0) {
        name.truncate(dot);
    }
    QString path = folder;
    if (!path.endsWith(separator) && !path.endsWith(u'/')) {
        path += separator;
    }
    return u'"' + path + name + u'"';
}

QString autoStartEntryPath(const QString& configFolder, const QString& sDescr) {
    return configFolder + QStringLiteral("/autostart/") + sDescr + QStringLiteral(".desktop");
}

} // namespace uhr
