#include "platform/file_replace.h"

#include "tests/support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <ostream>
#include <string>

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

namespace uhr {
namespace {

// The two ways a save makes its temporary file: unnamed, then linked to a name (local file
// systems), or named from the start (network file systems, which have no unnamed files).
enum class TemporaryFile { Unnamed, NamedFromTheStart };

void PrintTo(TemporaryFile way, std::ostream* out) {
    *out << (way == TemporaryFile::Unnamed ? "Unnamed" : "NamedFromTheStart");
}

std::string PathName(const ::testing::TestParamInfo<TemporaryFile>& info) {
    return ::testing::PrintToString(info.param);
}

class FileReplaceTest : public ::testing::TestWithParam<TemporaryFile> {
protected:
    FileReplaceTest() { SetTemporaryFileSeam({GetParam() == TemporaryFile::Unnamed, {}}); }
    ~FileReplaceTest() override { SetTemporaryFileSeam({}); }

    QString path(const QString& name) const { return dir_.filePath(name); }

    static mode_t modeOf(const QString& file) {
        struct stat entry {};
        return ::lstat(QFile::encodeName(file).constData(), &entry) == 0 ? entry.st_mode & 07777
                                                                         : 0;
    }

    // Every name in the folder, hidden ones too: a failed or finished save leaves no copy.
    QStringList names() const {
        QStringList all =
            QDir(dir_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        all.sort();
        return all;
    }

    QTemporaryDir dir_;
};

INSTANTIATE_TEST_SUITE_P(BothWays, FileReplaceTest,
                         ::testing::Values(TemporaryFile::Unnamed,
                                           TemporaryFile::NamedFromTheStart),
                         PathName);

// A link at the name: the export replaces the link and leaves what it points to alone; the
// settings write through it to the user's own file.
TEST_P(FileReplaceTest, ALinkAtTheName) {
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
TEST_P(FileReplaceTest, Permissions) {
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

// A link at the list's name has the mode 0777 of every link, and its target may be open to
// everyone: neither lends its mode to the list that replaces the link.
TEST_P(FileReplaceTest, ALinkLendsNoMode) {
    ASSERT_TRUE(test::writeFileBytes(path("fremd.txt"), "offen"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("fremd.txt")).constData(), 0666), 0);
    ASSERT_TRUE(QFile::link("fremd.txt", path("KW52_user1.xls")));
    ASSERT_TRUE(QFile::link("nirgends", path("KW53_user1.xls")));

    const mode_t previous = ::umask(022);
    const WriteResult toFile = ReplaceFile(path("KW52_user1.xls"), "Liste", AtALink::ReplaceLink);
    const WriteResult dangling = ReplaceFile(path("KW53_user1.xls"), "Liste", AtALink::ReplaceLink);
    ::umask(previous);
    ASSERT_TRUE(toFile.ok) << toFile.reason.toStdString();
    ASSERT_TRUE(dangling.ok) << dangling.reason.toStdString();

    EXPECT_EQ(modeOf(path("KW52_user1.xls")), 0644U);
    EXPECT_EQ(modeOf(path("KW53_user1.xls")), 0644U);
    EXPECT_EQ(modeOf(path("fremd.txt")), 0666U);
    EXPECT_EQ(test::fileBytes(path("fremd.txt")), "offen");
}

// Something planted at a temporary name a save is about to try (in a folder others write to) is
// never written into, renamed or followed: the save takes the next name.
TEST_P(FileReplaceTest, ATakenTemporaryNameIsPassedOver) {
    ASSERT_TRUE(test::writeFileBytes(path("opfer.txt"), "unberührt"));
    const struct {
        const char* name;
        std::function<bool(const QString&)> plant;
    } rows[] = {
        {"a file", [](const QString& at) { return test::writeFileBytes(at, "fremd"); }},
        {"a link to a file",
         [this](const QString& at) { return QFile::link(path("opfer.txt"), at); }},
        {"a link to nothing", [this](const QString& at) { return QFile::link(path("leer"), at); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString planted = path("KW52_user1.xls.AAAAAA");
        ASSERT_TRUE(row.plant(planted));
        const QFileInfo before(planted);
        SetTemporaryFileSeam({GetParam() == TemporaryFile::Unnamed, {"AAAAAA", "BBBBBB"}});

        const WriteResult result =
            ReplaceFile(path("KW52_user1.xls"), "Liste", AtALink::ReplaceLink);
        ASSERT_TRUE(result.ok) << result.reason.toStdString();
        EXPECT_EQ(test::fileBytes(path("KW52_user1.xls")), "Liste");
        EXPECT_TRUE(QFileInfo(planted).exists() || QFileInfo(planted).isSymLink());
        EXPECT_EQ(QFileInfo(planted).isSymLink(), before.isSymLink());
        if (!before.isSymLink()) {
            EXPECT_EQ(test::fileBytes(planted), "fremd");
        }
        EXPECT_EQ(test::fileBytes(path("opfer.txt")), "unberührt");
        EXPECT_FALSE(QFileInfo::exists(path("leer")));
        EXPECT_FALSE(QFileInfo(path("KW52_user1.xls.BBBBBB")).exists());
        ASSERT_TRUE(QFile::remove(planted));
    }
}

// What a power cut after the save would find cannot be brought about in a test; what can be seen
// is the order of the system calls: the content flushed to the disk before the rename puts it at
// the name, and the folder flushed after it, so that the rename itself is on the disk.
TEST_P(FileReplaceTest, TheContentIsFlushedBeforeTheRename) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        GTEST_SKIP() << "no strace to watch the save with";
    }
    const QString log = path("strace.log");
    const QString target = path("Ordner/KW52_user1.xls");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Ordner"));
    // Tracing may be forbidden (a container without ptrace): then there is nothing to watch.
    // LeakSanitizer cannot run under a tracer; the sanitizer build's helper goes without it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":detect_leaks=0"));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(strace, {"-o", "/dev/null", QStringLiteral(REPLACE_FILE_HELPER)});
    if (!probe.waitForFinished(60'000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 2) {
        GTEST_SKIP() << "strace cannot trace here: " << probe.readAllStandardError().toStdString();
    }
    QProcess traced;
    traced.setProcessEnvironment(environment);
    traced.start(strace,
                 {"-f", "-o", log, "-e",
                  "trace=open,openat,write,fsync,fdatasync,linkat,rename,renameat,"
                  "renameat2,close",
                  QStringLiteral(REPLACE_FILE_HELPER), target,
                  QString::fromLatin1(GetParam() == TemporaryFile::Unnamed ? "unnamed" : "named")});
    ASSERT_TRUE(traced.waitForFinished(60'000));
    ASSERT_EQ(traced.exitCode(), 0);
    ASSERT_EQ(test::fileBytes(target), "Inhalt der Datei\n");

    // The calls of the save, from the temporary file's opening on.
    const QByteArray folder = QFile::encodeName(path("Ordner"));
    const QByteArray copy = QFile::encodeName(target) + ".Strace";
    const QByteArray opened =
        GetParam() == TemporaryFile::Unnamed
            ? "openat(AT_FDCWD, \"" + folder + "\", O_WRONLY|O_CLOEXEC|O_TMPFILE"
            : "openat(AT_FDCWD, \"" + copy + "\", ";
    const QList<QByteArray> lines = test::fileBytes(log).split('\n');
    const QRegularExpression call(QStringLiteral("^\\d+ +(\\w+)\\((.*)\\) += (-?\\d+)"));
    int step = 0; // 0 before the file is opened, 1 written, 2 flushed, 3 renamed, 4 folder open
    QByteArray fd;
    QByteArray folderFd;
    bool written = false;
    bool folderFlushed = false;
    for (const QByteArray& line : lines) {
        const QRegularExpressionMatch m = call.match(QString::fromUtf8(line));
        if (!m.hasMatch()) {
            continue;
        }
        const QByteArray name = m.captured(1).toUtf8();
        const QByteArray arguments = m.captured(2).toUtf8();
        const QByteArray result = m.captured(3).toUtf8();
        const QByteArray firstArgument = arguments.split(',').value(0);
        if (step == 0 && line.contains(opened) && result != "-1") {
            if (GetParam() == TemporaryFile::NamedFromTheStart) {
                EXPECT_TRUE(arguments.contains("O_CREAT|O_EXCL|O_NOFOLLOW")) << line.toStdString();
            }
            fd = result;
            step = 1;
        } else if (step >= 1 && step <= 2 && name == "write" && firstArgument == fd) {
            EXPECT_EQ(step, 1) << "written after the flush: " << line.toStdString();
            written = true;
        } else if (step == 1 && (name == "fsync" || name == "fdatasync") && firstArgument == fd) {
            EXPECT_TRUE(written);
            step = 2;
        } else if (name.startsWith("rename") && arguments.contains("\"" + copy + "\"")) {
            EXPECT_EQ(step, 2) << "renamed before the content was flushed";
            EXPECT_EQ(result, "0");
            step = 3;
        } else if (step == 3 && name == "openat" &&
                   arguments.startsWith("AT_FDCWD, \"" + folder + "\", O_RDONLY")) {
            folderFd = result;
            step = 4;
        } else if (step == 4 && name == "fsync" && firstArgument == folderFd) {
            folderFlushed = true;
        }
    }
    EXPECT_GE(step, 3) << test::fileBytes(log).toStdString();
    EXPECT_TRUE(folderFlushed) << test::fileBytes(log).toStdString();
}

// A name as long as the file system allows is saved, though its temporary copy needs more.
TEST_P(FileReplaceTest, TheLongestNameIsSaved) {
    const QString name = QString(251, u'x') + QStringLiteral(".xls");
    const WriteResult result = ReplaceFile(path(name), "Liste", AtALink::ReplaceLink);
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(test::fileBytes(path(name)), "Liste");
    EXPECT_EQ(names(), QStringList{name});
}

// Failures the file system gives name their cause in German, leave the old state and no copy.
TEST_P(FileReplaceTest, FailuresNameTheirCause) {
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

class StaleCopiesTest : public ::testing::Test {
protected:
    // A pinned "now" for the copies' age, in seconds since the epoch.
    static constexpr std::int64_t Now = 1'800'000'000;

    QString path(const QString& name) const { return dir_.filePath(name); }

    void aged(const QString& name, int secondsAgo) const {
        ASSERT_TRUE(test::writeFileBytes(path(name), "Kopie"));
        const QByteArray file = QFile::encodeName(path(name));
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(Now - secondsAgo);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), times, 0), 0);
    }

    QStringList names() const {
        QStringList all =
            QDir(dir_.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        all.sort();
        return all;
    }

    QTemporaryDir dir_;
};

// Copies that killed saves left: only ours (the name's form, this user's, over a minute old) go.
TEST_F(StaleCopiesTest, OnlyOurOwnOldCopiesAreRemoved) {
    ASSERT_TRUE(test::writeFileBytes(path("KW52_user1.xls"), "Liste"));
    aged("KW52_user1.xls.SgsvWt", 3600); // killed an hour ago
    aged("KW52_user1.xls.Mnt061", 61);   // just over a minute
    aged("KW52_user1.xls.Mnt060", 60);   // a save that may still run
    aged("KW52_user1.xls.Mnt059", 59);
    aged("KW52_user1.xls.tyqSTz", 5);
    aged("KW52_user1.xls.alt", 3600);    // not the form of our copies
    aged("KW52_user1.xls.a-b_cd", 3600); // nor this
    aged("KW52_user2.xls.SgsvWt", 3600); // another file's
    ASSERT_TRUE(QDir(dir_.path()).mkdir("KW52_user1.xls.Ordnr"));
    ::utimensat(AT_FDCWD, QFile::encodeName(path("KW52_user1.xls.Ordnr")).constData(), nullptr, 0);

    RemoveStaleCopies(path("KW52_user1.xls"), Now);
    EXPECT_EQ(names(),
              (QStringList{"KW52_user1.xls", "KW52_user1.xls.Mnt059", "KW52_user1.xls.Mnt060",
                           "KW52_user1.xls.Ordnr", "KW52_user1.xls.a-b_cd", "KW52_user1.xls.alt",
                           "KW52_user1.xls.tyqSTz", "KW52_user2.xls.SgsvWt"}));
}

// In a shared folder a copy of the same form may be another user's save in flight: it stays,
// however old.
TEST_F(StaleCopiesTest, AnotherUsersCopyStays) {
    aged("KW52_user1.xls.SgsvWt", 3600);
    aged("KW52_user1.xls.Fremd1", 3600);
    const uid_t other = ::geteuid() == 0 ? 65534 : ::geteuid() + 1;
    if (::lchown(QFile::encodeName(path("KW52_user1.xls.Fremd1")).constData(), other,
                 static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "a file of another user cannot be made here: " << std::strerror(errno);
    }
    RemoveStaleCopies(path("KW52_user1.xls"), Now);
    EXPECT_EQ(names(), QStringList{"KW52_user1.xls.Fremd1"});
}

// The causes a save meets that a test cannot bring about here: each gets its own German words
// (a read-only disk is not a missing permission); any other code the system's message.
// Each reason a save meets in German; any other with its number and the system's words.
TEST(SaveFailureText, CausesASaveMeets) {
    const struct {
        int code;
        const char* text;
    } rows[] = {
        {ENOSPC, "Auf dem Datenträger ist nicht genug Platz frei."},
        {EDQUOT, "Ihr Speicherkontingent auf dem Datenträger ist erschöpft."},
        {EROFS, "Der Datenträger ist schreibgeschützt."},
        {EACCES, "Keine Berechtigung zum Schreiben."},
        {EPERM, "Keine Berechtigung zum Schreiben."},
        {EIO, "Der Datenträger meldet einen Lese- oder Schreibfehler."},
        {EMFILE, "Das Programm hat zu viele Dateien geöffnet."},
        {ENFILE, "Im System sind zu viele Dateien geöffnet."},
        {ENAMETOOLONG, "Der Name ist zu lang."},
        {ELOOP, "Der Pfad führt über zu viele Verknüpfungen."},
        {ENOTDIR, "Ein Teil des Pfades ist kein Ordner."},
        {EISDIR, "Unter dem Namen liegt ein Ordner."},
        {ETXTBSY, "Die Datei wird gerade als Programm ausgeführt."},
        {EFBIG, "Die Datei wäre größer, als das System erlaubt."},
        {ENOENT, "Der Ordner existiert nicht."},
        // the tests pin the C locale
        {ENXIO, "Systemfehler 6 (No such device or address)"},
        {EXDEV, "Systemfehler 18 (Invalid cross-device link)"},
        {4000, "Systemfehler 4000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(SaveFailureText(row.code), QString::fromUtf8(row.text));
    }
}

} // namespace
} // namespace uhr
