/*
 * Checks how text becomes Windows-1252 bytes and how a list of lines becomes a file on disk. The
 * encoding is tested alone from a table; the file tests then write into a temporary folder of
 * their own and read the raw bytes back. Besides the content they check that a failed write gives
 * a reason, leaves the earlier file or folder in place, and that no extra file remains beside the
 * target.
 */
#include "platform/ansi_text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <sys/resource.h>

namespace uhr {
namespace {

// Takes unsigned values so that codes above 127 can be listed as they are; a plain char may be
// signed and would reject them as narrowing.
QByteArray bytes(std::initializer_list<unsigned char> values) {
    QByteArray result;
    for (const unsigned char value : values) {
        result.append(static_cast<char>(value));
    }
    return result;
}

TEST(ToWindows1252, EncodesTheCodePage) {
    struct Row {
        const char* name;
        QString text;
        QByteArray expected;
    };
    // The replacement rows fix one question mark per character, not per UTF-16 unit: the emoji is
    // a surrogate pair and gives one, and a lone half also gives one. 0x81 passes through, while
    // 0x80 cannot, since that byte stands for the euro sign.
    const std::vector<Row> rows = {
        {"ASCII", "KW 23 [h]", "KW 23 [h]"},
        {"empty text", QString(), QByteArray()},
        {"tab kept", "Mon\t 7.75", "Mon\t 7.75"},
        {"a umlaut", QString::fromUtf8("ä"), bytes({228})},
        {"German letters", QString::fromUtf8("ÄÖÜäöüß"),
         bytes({196, 214, 220, 228, 246, 252, 223})},
        {"Kostenträger", QString::fromUtf8("Kostenträger"), QByteArray("Kostentr\xe4ger")},
        {"no-break space and y diaeresis", QString::fromUtf8("\u00a0ÿ"), bytes({0xA0, 0xFF})},
        {"euro sign", QString::fromUtf8("€"), bytes({0x80})},
        {"typographic quotes and dashes", QString::fromUtf8("„‚“”–—…"),
         bytes({0x84, 0x82, 0x93, 0x94, 0x96, 0x97, 0x85})},
        {"letters in the 0x80 block", QString::fromUtf8("ŠšŽžŒœŸƒ"),
         bytes({0x8A, 0x9A, 0x8E, 0x9E, 0x8C, 0x9C, 0x9F, 0x83})},
        {"trade mark and per mille", QString::fromUtf8("™‰"), bytes({0x99, 0x89})},
        {"C1 control Windows keeps", QString(QChar(0x81)), bytes({0x81})},
        {"C1 control the code page replaces", QString(QChar(0x80)), "?"},
        {"CJK character", QString::fromUtf8("時"), "?"},
        {"Latin letter outside the page", QString::fromUtf8("ł"), "?"},
        {"emoji is one character", QString::fromUtf8("a😀b"), "a?b"},
        {"lone high surrogate", QString(QChar(0xD83D)) + "x", "?x"},
        {"lone low surrogate", QString(QChar(0xDE00)), "?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing as spaced hex keeps a failure readable, since many of these bytes are not
        // valid UTF-8.
        EXPECT_EQ(ToWindows1252(row.text).toHex(' '), row.expected.toHex(' '));
    }
}

class AnsiFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    [[nodiscard]] QString path(const QString& name) const { return dir_.filePath(name); }
    [[nodiscard]] static QByteArray read(const QString& path) {
        QFile file(path);
        // EXPECT is used because ASSERT needs a function returning void; after a failed open the
        // test goes on with empty content.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QTemporaryDir dir_;
};

TEST_F(AnsiFileTest, WritesEveryLineWithCrLf) {
    const QString file = path("KW23_user1.xls");
    const QStringList lines = {"KW 23",
                               QString::fromUtf8("Tag\t[h]\tKostenträger\tTätigkeit\tKW 23"), "",
                               QString::fromUtf8("Mon\t 7.75\tKostenträg.\tMontag")};
    const WriteResult result = WriteAnsiTextFile(file, lines);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.reason.isEmpty());
    // A hex escape takes in every hex digit that follows. It ends here because g and t are none;
    // before a letter from a to f the literal would have to be split.
    EXPECT_EQ(read(file), QByteArray("KW 23\r\n"
                                     "Tag\t[h]\tKostentr\xe4ger\tT\xe4tigkeit\tKW 23\r\n"
                                     "\r\n"
                                     "Mon\t 7.75\tKostentr\xe4g.\tMontag\r\n"));
}

TEST_F(AnsiFileTest, NoLinesGiveAnEmptyFile) {
    const QString file = path("leer.xls");
    // Zero lines must give zero bytes, not a lone line end, yet the file has to be created.
    EXPECT_TRUE(WriteAnsiTextFile(file, {}).ok);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(read(file), QByteArray());
}

TEST_F(AnsiFileTest, ReplacesAnExistingFileWhole) {
    const QString file = path("KW23_user1.xls");
    {
        // The inner block closes the file, so the old text is on disk before the write under test
        // starts.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and much longer list\r\nwith a second line\r\n");
    }
    ASSERT_TRUE(WriteAnsiTextFile(file, {"KW 23"}).ok);
    EXPECT_EQ(read(file), QByteArray("KW 23\r\n"));
    // Hidden files are listed too, so a temporary file left behind by the write would show up.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"KW23_user1.xls"});
}

// A disk that fills up during the write (here the file size limit cuts it short): the old
// list stays as it was, no cut list takes its place, and the reason is given.
TEST_F(AnsiFileTest, AWriteCutShortKeepsTheOldFile) {
    const QString file = path("KW23_user1.xls");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alte Liste\r\n");
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, because an ordinary process may raise that one again
    // afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // One line of 10000 characters plus CR LF makes 10002 bytes, well over the 4096 allowed.
    const WriteResult result = WriteAnsiTextFile(file, {QString(10000, u'x')});
    // Limit and handler hold for the whole process, so both are put back before any check can
    // write output or leave the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(read(file), QByteArray("alte Liste\r\n"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"KW23_user1.xls"});
}

TEST_F(AnsiFileTest, ReportsFailures) {
    {
        // An empty file named like a folder, so that a path leading through it cannot be opened.
        QFile blocker(path("Datei"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir_.path()).mkdir("KW23_user1.xls"));
    struct Row {
        const char* name;
        QString path;
    };
    const std::vector<Row> rows = {
        {"folder does not exist", path("nichts/KW23_user1.xls")},
        {"parent is a file", path("Datei/KW23_user1.xls")},
        {"target is a folder", path("KW23_user1.xls")},
        {"empty path", QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const WriteResult result = WriteAnsiTextFile(row.path, {"KW 23"});
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.reason.isEmpty());
    }
    // The failed write must not have removed the folder that sits at the target name.
    EXPECT_TRUE(QFileInfo(path("KW23_user1.xls")).isDir());
}

} // namespace
} // namespace uhr
