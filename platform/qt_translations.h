#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>

namespace uhr {

// Qt's own texts (the buttons of message boxes, the context menus of text fields) in the user's
// language: Qt's "qtbase" translation for the locale, from the given folder (Qt's translations
// folder by default), installed into the application. Null, and nothing installed, when there is
// none for that language: Qt's English texts stay.
[[nodiscard]] std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale,
                                                                 const QString& folder = {});

} // namespace uhr
