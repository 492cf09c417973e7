/*
 * Loads one Qt translation and installs it; the application holds only a pointer, so the texts
 * last just as long as the caller keeps the result.
 */
#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace uhr {

std::unique_ptr<QTranslator> InstallQtTranslations(const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(QStringLiteral("qtbase_de"), from) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return nullptr;
    }
    return translator;
}

} // namespace uhr
