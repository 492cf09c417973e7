#include "settings/autostart.h"

namespace uhr {

QString autoRunValueData(const QString& folder, const QString& fileName, QChar separator) {
    QString name = fileName;
    // Windows finds "Uhr" as "Uhr.exe"; elsewhere a dot is part of the program's name
    // ("Uhr-x86_64.AppImage"), and without it the entry would name another file.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0 && separator == u'\\') {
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
