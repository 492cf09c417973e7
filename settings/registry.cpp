/*
 * Turns the status code of a deletion into a message text.
 */
#include "settings/registry.h"

#include "settings/settings_store.h"

namespace uhr {

QString DeleteRegTree(SettingsStore& store, const QString& application) {
    const int code = store.deleteTree(application);
    return code == 0 ? QString() : WinErrorText(code);
}

QString unknownErrorText(std::int32_t code) {
    // The cast lets -1 print as FFFFFFFF; a signed number would give "-1".
    return QStringLiteral("Unbekannter Windows-Fehler: &H") +
           QString::number(static_cast<std::uint32_t>(code), 16).toUpper();
}

} // namespace uhr
