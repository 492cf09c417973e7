// The store in the registry through QSettings' native format: the registry already compares
// names without regard to case, keeps texts as they are and writes each value at once.
// Removing a tree needs the registry's own status code, so that goes to the registry directly.

#include "settings/settings_store.h"

#include "settings/registry.h"

#include <QSettings>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace uhr {

namespace {

// The path is relative to the user's root because RegDeleteTreeW takes that root as a separate
// handle, while QSettings needs it spelled out in front. The closing backslash lets an application
// name be appended directly.
QString settingsKey() {
    return QStringLiteral("Software\\VB and VBA Program Settings\\");
}

QString registryPath(const QString& application) {
    return QStringLiteral("HKEY_CURRENT_USER\\") + settingsKey() + application;
}

} // namespace

QString SettingsStore::location(const QString& application) const {
    return registryPath(application);
}

std::optional<QString> SettingsStore::readStored(const QString& application, const QString& section,
                                                 const QString& key) const {
    QSettings settings(registryPath(application), QSettings::NativeFormat);
    settings.beginGroup(section);
    const QVariant value = settings.value(key);
    // An invalid variant means the name is not stored. An empty text that is stored is valid and
    // comes back as an empty string, so callers can tell the two apart.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

QString SettingsStore::saveValues(const QString& application,
                                  const std::vector<Unsaved>& values) const {
    QSettings settings(registryPath(application), QSettings::NativeFormat);
    for (const Unsaved& value : values) {
        settings.beginGroup(value.section);
        // The check runs inside the group, so it looks only at this section. It also sees what
        // earlier entries of the same call wrote: of two entries for one absent name, both with
        // onlyWhereAbsent, the first wins.
        if (!value.onlyWhereAbsent || !settings.contains(value.key)) {
            settings.setValue(value.key, value.text);
        }
        // Groups nest: left open, section A would turn a following B into A/B.
        settings.endGroup();
    }
    settings.sync();
    switch (settings.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("%1: %2").arg(registryPath(application),
                                            WinErrorText(ERROR_ACCESS_DENIED));
    case QSettings::FormatError:
        break;
    }
    return QStringLiteral("%1: %2").arg(registryPath(application),
                                        WinErrorText(ERROR_INVALID_DATA));
}

int SettingsStore::removeStored(const QString& application) const {
    const std::wstring subkey = (settingsKey() + application).toStdWString();
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, subkey.c_str());
    // A tree that does not exist counts as removed, so a repeated removal also returns 0.
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
        return 0;
    }
    return static_cast<int>(status);
}

int SettingsStore::invalidNameCode() {
    return ERROR_INVALID_NAME;
}

} // namespace uhr
