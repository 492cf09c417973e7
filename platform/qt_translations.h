#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace uhr {

// Qt's own texts (the buttons of message boxes, the context menus of text fields) in German, the
// program's language, whatever the user's locale: Qt's "qtbase_de" translation from the given
// folder (Qt's translations folder by default), installed into the application. Null, and
// nothing installed, when it is not there: Qt's English texts stay.
[[nodiscard]] std::unique_ptr<QTranslator> InstallQtTranslations(const QString& folder = {});

} // namespace uhr
