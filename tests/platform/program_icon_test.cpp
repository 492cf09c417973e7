/*
 * Checks which path ProgramIconFile returns for given files on disk. Each test plants files in two
 * temporary folders, one standing for the install prefix and one for the configured data folder,
 * then calls look() and compares the path, where an empty string means no icon. The fixture makes
 * both folders anew for each test, so nothing planted by one is seen by the next.
 */
#include "platform/program_icon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace uhr {
namespace {

// A prefix as the install makes it: bin/ beside share/icons/hicolor; and the data folder the
// build was configured for, elsewhere.
class ProgramIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(prefix.isValid());
        ASSERT_TRUE(configured.isValid());
        ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    }

    QString look(int size = 48) {
        return ProgramIconFile(prefix.filePath(QStringLiteral("bin")), size, configured.path());
    }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // Four bytes are no complete picture, so the tests rest on the file's path and not on its
    // content.
    static QString place(const QTemporaryDir& folder, const QString& relative) {
        const QString file = folder.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\x89PNG");
        return file;
    }

    QTemporaryDir prefix;
    QTemporaryDir configured;
};

TEST_F(ProgramIconTest, FoundInTheProgramsOwnPrefixFirst) {
    const QString own =
        place(prefix, QStringLiteral("share/icons/hicolor/48x48/apps/de.uhrzeit.Uhr.png"));
    place(configured, QStringLiteral("icons/hicolor/48x48/apps/de.uhrzeit.Uhr.png"));
    // absolute and without "..", as a service in another folder can read it
    EXPECT_EQ(look(), QDir::cleanPath(own));
}

TEST_F(ProgramIconTest, ThenWhereTheBuildInstalls) {
    const QString installed =
        place(configured, QStringLiteral("icons/hicolor/48x48/apps/de.uhrzeit.Uhr.png"));
    EXPECT_EQ(look(), installed);
    // The 48-pixel file is still there, so this also shows that another size is not taken instead.
    EXPECT_EQ(look(32), QString()) << "no 32-pixel picture anywhere";
}

TEST_F(ProgramIconTest, TheSizeAskedForIsTheFolderLookedIn) {
    const QString icon =
        place(prefix, QStringLiteral("share/icons/hicolor/64x64/apps/de.uhrzeit.Uhr.png"));
    EXPECT_EQ(look(64), QDir::cleanPath(icon));
    EXPECT_EQ(look(), QString());
}

// mkpath makes the last part a folder too, so a bare check that the path exists would wrongly
// accept it.
TEST_F(ProgramIconTest, AFolderOfTheIconsNameIsNoIcon) {
    ASSERT_TRUE(QDir(prefix.path())
                    .mkpath(QStringLiteral("share/icons/hicolor/48x48/apps/de.uhrzeit.Uhr.png")));
    EXPECT_EQ(look(), QString());
}

} // namespace
} // namespace uhr
