#include "platform/file_replace.h"

#include "tests/support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>

#include <fcntl.h>

#include <sys/stat.h>

namespace uhr {
namespace {

class FileReplaceTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    static mode_t modeOf(const QString& file) {
        struct stat entry {};
        return ::lstat(QFile::encodeName(file).constData(), &entry) == 0 ? entry.st_mode & 07777
                                                                         : 0;
    }

    // Every name in the folder, hidden ones too: a failed or finished save leaves no copy.
    QStringList names() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

// A link at the name: the export replaces the link and leaves what it points to alone; the
// settings write through it to the user's own file.
TEST_F(FileReplaceTest, ALinkAtTheName) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("victim"));
    const QString victim = path("victim/.bashrc");
    ASSERT_TRUE(test::writeFileBytes(victim, "export PATH\n"));
    ASSERT_TRUE(QFile::link("victim/.bashrc", path("KW52_victim.xls")));

    const WriteResult replaced =
        ReplaceFile(path("KW52_victim.xls"), "die Liste\r\n", AtALink::ReplaceLink);
    ASSERT_TRUE(replaced.ok) << replaced.reason.toStdString();
    EXPECT_EQ(test::fileBytes(victim), "export PATH\n");
    EXPECT_FALSE(QFileInfo(path("KW52_victim.xls")).isSymLink());
    EXPECT_EQ(test::fileBytes(path("KW52_victim.xls")), "die Liste\r\n");

    ASSERT_TRUE(QFile::link("victim/.bashrc", path("uhr.ini")));
    ASSERT_TRUE(ReplaceFile(path("uhr.ini"), "[Optionen]\n", AtALink::WriteThrough).ok);
    EXPECT_TRUE(QFileInfo(path("uhr.ini")).isSymLink());
    EXPECT_EQ(test::fileBytes(victim), "[Optionen]\n");

    // A link that points nowhere yet: the file it names is made.
    ASSERT_TRUE(QFile::link("victim/Zeit.ini", path("Zeit.ini")));
    ASSERT_TRUE(ReplaceFile(path("Zeit.ini"), "[Arbeitszeit]\n", AtALink::WriteThrough).ok);
    EXPECT_TRUE(QFileInfo(path("Zeit.ini")).isSymLink());
    EXPECT_EQ(test::fileBytes(path("victim/Zeit.ini")), "[Arbeitszeit]\n");
    EXPECT_EQ(QDir(path("victim")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".bashrc", "Zeit.ini"}));
}

// An existing file keeps its permissions; a new one gets 0644 less the umask.
TEST_F(FileReplaceTest, Permissions) {
    ASSERT_TRUE(test::writeFileBytes(path("privat.ini"), "alt"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("privat.ini")).constData(), 0600), 0);
    ASSERT_TRUE(test::writeFileBytes(path("offen.xls"), "alt"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("offen.xls")).constData(), 0664), 0);

    const mode_t previous = ::umask(077);
    const bool ok = ReplaceFile(path("privat.ini"), "neu", AtALink::WriteThrough).ok &&
                    ReplaceFile(path("offen.xls"), "neu", AtALink::ReplaceLink).ok &&
                    ReplaceFile(path("neu_streng.xls"), "neu", AtALink::ReplaceLink).ok;
    ::umask(022);
    const bool usual = ReplaceFile(path("neu.xls"), "neu", AtALink::ReplaceLink).ok;
    ::umask(previous);
    ASSERT_TRUE(ok && usual);

    EXPECT_EQ(modeOf(path("privat.ini")), 0600U);
    EXPECT_EQ(modeOf(path("offen.xls")), 0664U);
    EXPECT_EQ(modeOf(path("neu_streng.xls")), 0600U);
    EXPECT_EQ(modeOf(path("neu.xls")), 0644U);
}

// A name as long as the file system allows is saved, though its temporary copy needs more.
TEST_F(FileReplaceTest, TheLongestNameIsSaved) {
    const QString name = QString(251, u'x') + QStringLiteral(".xls");
    const WriteResult result = ReplaceFile(path(name), "Liste", AtALink::ReplaceLink);
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(test::fileBytes(path(name)), "Liste");
    EXPECT_EQ(names(), QStringList{name});
}

// Failures the file system gives name their cause in German, leave the old state and no copy.
TEST_F(FileReplaceTest, FailuresNameTheirCause) {
    ASSERT_TRUE(test::writeFileBytes(path("Datei"), "kein Ordner"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("KW23_user1.xls"));
    const struct {
        const char* name;
        QString path;
        const char* reason;
    } rows[] = {
        {"path through a file", path("Datei/uhr.ini"), "Ein Teil des Pfades ist kein Ordner."},
        {"folder missing", path("nichts/uhr.ini"), "Der Ordner existiert nicht."},
        {"name too long", path(QString(256, u'x')), "Der Name ist zu lang."},
        {"a folder at the name", path("KW23_user1.xls"), "Unter dem Namen liegt ein Ordner."},
        {"no name", QString(), "Der Ordner existiert nicht."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const WriteResult result = ReplaceFile(row.path, "Inhalt", AtALink::ReplaceLink);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.reason, QString::fromUtf8(row.reason));
    }
    EXPECT_EQ(names(), (QStringList{"Datei", "KW23_user1.xls"}));
    EXPECT_EQ(test::fileBytes(path("Datei")), "kein Ordner");
}

// Copies that killed saves left: only ours (the name's form, this user's, a minute old) go.
TEST_F(FileReplaceTest, StaleCopiesOfOurSavesAreRemoved) {
    const auto aged = [this](const QString& name, int secondsAgo) {
        ASSERT_TRUE(test::writeFileBytes(path(name), "Kopie"));
        const QByteArray file = QFile::encodeName(path(name));
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - secondsAgo;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), times, 0), 0);
    };
    ASSERT_TRUE(test::writeFileBytes(path("KW52_user1.xls"), "Liste"));
    aged("KW52_user1.xls.SgsvWt", 3600); // killed an hour ago
    aged("KW52_user1.xls.tyqSTz", 5);    // a save that may still run
    aged("KW52_user1.xls.alt", 3600);    // not the form of our copies
    aged("KW52_user1.xls.a-b_cd", 3600); // nor this
    aged("KW52_user2.xls.SgsvWt", 3600); // another file's
    ASSERT_TRUE(QDir(dir_.path()).mkdir("KW52_user1.xls.Ordnr"));
    ::utimensat(AT_FDCWD, QFile::encodeName(path("KW52_user1.xls.Ordnr")).constData(), nullptr, 0);

    RemoveStaleCopies(path("KW52_user1.xls"));
    QStringList left = names();
    left.sort();
    EXPECT_EQ(left, (QStringList{"KW52_user1.xls", "KW52_user1.xls.Ordnr", "KW52_user1.xls.a-b_cd",
                                 "KW52_user1.xls.alt", "KW52_user1.xls.tyqSTz",
                                 "KW52_user2.xls.SgsvWt"}));
}

// The causes a save meets that a test cannot bring about here: each gets its own German words
// (a read-only disk is not a missing permission); any other code the system's message.
TEST(SaveFailureText, CausesASaveMeets) {
    const struct {
        int code;
        const char* text;
    } rows[] = {
        {ENOSPC, "Auf dem Datenträger ist nicht genug Platz frei."},
        {EDQUOT, "Auf dem Datenträger ist nicht genug Platz frei."},
        {EROFS, "Der Datenträger ist schreibgeschützt."},
        {EACCES, "Keine Berechtigung zum Schreiben."},
        {EPERM, "Keine Berechtigung zum Schreiben."},
        {EIO, "Input/output error"}, // the tests pin the C locale
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(SaveFailureText(row.code), QString::fromUtf8(row.text));
    }
}

} // namespace
} // namespace uhr
