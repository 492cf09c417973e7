/*
 * Checks the test for a folder, the opening of one and the making of its URL against a real
 * temporary directory. The fixture puts one folder and one file there, and the tables build
 * existing, missing and malformed paths around them. No file manager starts: OpenFolder is given a
 * lambda in its place, which records the URL or reports failure.
 */
#include "platform/folder_access.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace uhr {
namespace {

class FolderTest : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so no test runs on a half-built
    // directory.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir("Archiv"));
        QFile file(path("liste.xls"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("KW 23\r\n");
    }
    [[nodiscard]] QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(FolderTest, FolderExistsOnlyForFolders) {
    struct Row {
        const char* name;
        QString path;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"existing folder", path("Archiv"), true},
        {"existing folder with closing slash", path("Archiv") + "/", true},
        {"temporary folder itself", dir_.path(), true},
        {"file", path("liste.xls"), false},
        {"missing path", path("nichts"), false},
        {"missing folder below existing one", path("Archiv/nichts/"), false},
        {"empty text", QString(), false},
        {"path through a file", path("liste.xls/Archiv"), false},
        {"lone surrogate", path(QString(QChar(0xD800))), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FolderExists(row.path), row.expected) << row.path.toStdString();
    }
}

TEST_F(FolderTest, FolderExistsLeavesItsArgumentAlone) {
    const QString folder = path("Archiv") + "/";
    // Both strings share their data until one is modified, so stripping the slash in place would
    // change folder and leave copy as it was.
    const QString copy = folder;
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_EQ(folder, copy);
}

TEST_F(FolderTest, OpenFolderHandsOnlyFoldersToTheOpener) {
    struct Row {
        const char* name;
        QString path;
        bool opened;
    };
    const std::vector<Row> rows = {
        {"existing folder", path("Archiv"), true},
        {"file", path("liste.xls"), false},
        {"missing path", path("nichts"), false},
        {"empty text", QString(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<QUrl> calls;
        const bool result = OpenFolder(row.path, [&calls](const QUrl& url) {
            calls.push_back(url);
            return true;
        });
        EXPECT_EQ(result, row.opened);
        // Must be fatal: with no recorded call, front() below would be undefined behaviour.
        ASSERT_EQ(calls.size(), row.opened ? 1U : 0U);
        if (row.opened) {
            EXPECT_EQ(calls.front(), QUrl::fromLocalFile(row.path));
            EXPECT_TRUE(calls.front().isLocalFile());
        }
    }
}

TEST_F(FolderTest, OpenFolderReportsTheOpenersFailure) {
    EXPECT_FALSE(OpenFolder(path("Archiv"), [](const QUrl&) { return false; }));
}

TEST_F(FolderTest, OpenFolderWithoutOpenerOpensNothing) {
    // The folder exists, so the missing opener is the only reason left for false.
    EXPECT_FALSE(OpenFolder(path("Archiv"), {}));
}

TEST_F(FolderTest, FolderUrlIsAbsolute) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const QUrl url = FolderUrl("Archiv");
    // The working directory belongs to the whole process; restoring it before the check keeps
    // later tests unaffected even if the comparison fails.
    ASSERT_TRUE(QDir::setCurrent(previous));
    EXPECT_EQ(url, QUrl::fromLocalFile(QDir(dir_.path()).absoluteFilePath("Archiv")));
}

} // namespace
} // namespace uhr
