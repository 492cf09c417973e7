/*
 * Runs the folder, text file and user name functions against a real Unix file system and user
 * database. The file tests each build a temporary folder, shape it with links, permission bits or
 * a file in the way, and check what the function reports. Bits taken away are given back before
 * the folder is deleted.
 */
#include "platform/ansi_text_file.h"
#include "platform/folder_access.h"
#include "platform/user_name.h"
#include "platform/user_name_unix.h"
#include "tests/support/ordinary_user.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uhr {
namespace {

TEST(FolderExistsUnix, FollowsLinks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Archiv"));
    ASSERT_TRUE(QFile::link(dir.filePath("Archiv"), dir.filePath("zum Archiv")));
    // The target "weg" is not created, so this link dangles and counts as no folder.
    ASSERT_TRUE(QFile::link(dir.filePath("weg"), dir.filePath("ins Leere")));
    EXPECT_TRUE(FolderExists(dir.filePath("zum Archiv")));
    EXPECT_FALSE(FolderExists(dir.filePath("ins Leere")));
}

TEST(FolderExistsUnix, UnreadableParentIsAnError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("gesperrt/Archiv"));
    // the temporary folder itself must be open to the ordinary user the test acts as
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // Mode 0 also takes the search right, so an ordinary user can look up nothing below
    // "gesperrt".
    ASSERT_EQ(chmod(QFile::encodeName(dir.filePath("gesperrt")).constData(), 0), 0);
    {
        const test::AsOrdinaryUser user;
        ASSERT_TRUE(user.active()) << "no ordinary user to act as";
        // Shows that the user reaches the temporary folder, so the false below comes from the
        // locked one.
        EXPECT_TRUE(FolderExists(dir.path()));
        EXPECT_FALSE(FolderExists(dir.filePath("gesperrt/Archiv")));
    }
    // Without these rights an ordinary owner could not empty the folder when QTemporaryDir removes
    // it.
    chmod(QFile::encodeName(dir.filePath("gesperrt")).constData(), 0700);
}

TEST(WriteAnsiTextFileUnix, FolderNotWritableIsAFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString target;
    if (geteuid() == 0) {
        // Permissions do not stop root; a parent that is a file does.
        QFile blocker(dir.filePath("Ablage"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        target = dir.filePath("Ablage/KW23_user1.xls");
    } else {
        ASSERT_TRUE(QDir(dir.path()).mkdir("Ablage"));
        ASSERT_EQ(chmod(QFile::encodeName(dir.filePath("Ablage")).constData(), 0500), 0);
        target = dir.filePath("Ablage/KW23_user1.xls");
    }
    const WriteResult result = WriteAnsiTextFile(target, {"KW 23"});
    chmod(QFile::encodeName(dir.filePath("Ablage")).constData(), 0700);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

TEST(UserNameUnix, UnknownUserIdGivesEmptyText) {
    // The highest uid_t, which equals -1 converted, is reserved as "no id", so the search starts
    // one below it and goes down past ids that have an account.
    uid_t unknown = std::numeric_limits<uid_t>::max() - 1;
    while (getpwuid(unknown) != nullptr) {
        --unknown;
    }
    EXPECT_TRUE(UserNameOfUid(unknown).isEmpty());
}

TEST(UserNameUnix, LogonUserIsTheEffectiveUser) {
    const QString name = LogonUserName();
    EXPECT_EQ(name, UserNameOfUid(geteuid()));
    // The process may run under an id without an account, as in some containers; then both names
    // are empty.
    if (getpwuid(geteuid()) == nullptr) {
        EXPECT_TRUE(name.isEmpty());
    } else {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(QChar(0)));
    }
}

} // namespace
} // namespace uhr
