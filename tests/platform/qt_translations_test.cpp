#include "platform/qt_translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace uhr {
namespace {

QString YesText() {
    QMessageBox box(QMessageBox::NoIcon, "Uhr", "löschen?", QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text() + u'/' + box.button(QMessageBox::No)->text();
}

QString FirstMenuText() {
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    return menu->actions().isEmpty() ? QString() : menu->actions().front()->text();
}

// Qt's own buttons and menus speak German (the translations are installed with the program),
// also under an English or a C locale, since the program's texts are German; where there are
// none the program goes on with Qt's English texts.
TEST(QtTranslations, GermanWhereInstalledEnglishWithout) {
    struct EnglishLocale {
        QLocale before;
        EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
        ~EnglishLocale() { QLocale::setDefault(before); }
    } const english_us;
    const QString english = YesText();
    const QString englishMenu = FirstMenuText();
    {
        const std::unique_ptr<QTranslator> german = InstallQtTranslations();
        ASSERT_NE(german, nullptr) << "no German Qt translation (qt6-translations-l10n)";
        EXPECT_EQ(YesText(), "&Ja/&Nein");
        EXPECT_NE(FirstMenuText(), englishMenu);
        EXPECT_FALSE(FirstMenuText().isEmpty());
    }
    EXPECT_EQ(YesText(), english) << "the translation is gone with its translator";

    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_EQ(InstallQtTranslations(empty.path()), nullptr);
    EXPECT_EQ(YesText(), english);
}

} // namespace
} // namespace uhr
