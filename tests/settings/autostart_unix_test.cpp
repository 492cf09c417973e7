/*
 * Writes autostart entries into temporary configuration folders and reads them back by the Desktop
 * Entry rules, to check that an entry starts one program with its path intact. Folder and file
 * name pass through autoRunValueData into quoted value data, which SetAutoRun turns into the
 * entry. The tests then undo the escapes on their own, compare with the path they began with and,
 * where gio or dex is installed, let these start a real script. The rest covers refused input,
 * folder creation and removal.
 */
#include "settings/autostart.h"

#include "tests/settings/test_folder.h"
#include "tests/support/desktop_exec.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace uhr {
namespace {

using test::execArguments;

// The separator decides the rules: with a backslash the last extension is dropped, so "uhr.2.exe"
// becomes "uhr.2", while with a slash the file name stays whole. A dot at the start begins no
// extension, and a folder that already ends in a separator gets no second one.
TEST(AutoRunValueData, NamesTheProgramAsOneQuotedPath) {
    const struct {
        const char* name;
        const char* folder;
        const char* fileName;
        char16_t separator;
        const char* expected;
    } rows[] = {
        {"root folder", "/", "uhr", u'/', "\"/uhr\""},
        {"folder without separator", "/opt/uhr", "uhr", u'/', "\"/opt/uhr/uhr\""},
        {"folder with blanks", "/home/anna/Meine Programme", "uhr", u'/',
         "\"/home/anna/Meine Programme/uhr\""},
        {"a dot is part of a Linux name", "/opt", "Uhr-x86_64.AppImage", u'/',
         "\"/opt/Uhr-x86_64.AppImage\""},
        {"extension dropped on Windows", "C:\\Uhr", "uhr.bin", u'\\', "\"C:\\Uhr\\uhr\""},
        {"only the last extension", "C:\\Uhr", "uhr.2.exe", u'\\', "\"C:\\Uhr\\uhr.2\""},
        {"hidden file keeps its name", "C:\\Uhr", ".uhr", u'\\', "\"C:\\Uhr\\.uhr\""},
        {"drive root", "C:\\", "Uhr.exe", u'\\', "\"C:\\Uhr\""},
        {"drive folder with blanks", "C:\\Program Files\\Uhr", "Uhr.exe", u'\\',
         "\"C:\\Program Files\\Uhr\\Uhr\""},
        {"Qt's slash on a drive root", "C:/", "Uhr.exe", u'\\', "\"C:/Uhr\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(autoRunValueData(QString::fromUtf8(row.folder), QString::fromUtf8(row.fileName),
                                   QChar(row.separator)),
                  QString::fromUtf8(row.expected));
    }
}

// Checks the test helper itself, since the entry tests rely on it to tell a good Exec line from a
// broken one.
TEST(ExecParser, ReadsTheRulesAndRefusesWhatBreaksThem) {
    EXPECT_EQ(execArguments(QStringLiteral("\"/a b/c\" -x")), QStringList({"/a b/c", "-x"}));
    EXPECT_EQ(execArguments(QStringLiteral("\"/a\\\\$b\"")), QStringList({"/a$b"}));
    EXPECT_EQ(execArguments(QStringLiteral("/a%%b")), QStringList({"/a%b"}));
    // The \s becomes a blank before the line is split, so an unquoted path falls into two
    // arguments.
    EXPECT_EQ(execArguments(QStringLiteral("/a\\sb")), QStringList({"/a", "b"}));
    // From here on refusals: a reserved character outside quotes, a bare $ inside them, a field
    // code, and a quote left open.
    EXPECT_EQ(execArguments(QStringLiteral("/a;b")), std::nullopt);
    EXPECT_EQ(execArguments(QStringLiteral("\"/a$b\"")), std::nullopt);
    EXPECT_EQ(execArguments(QStringLiteral("/a %f")), std::nullopt);
    EXPECT_EQ(execArguments(QStringLiteral("\"/a")), std::nullopt);
}

// Gives the raw text after "key=" from the first line that starts so, with its escapes still in
// place. The "=" in the comparison keeps "Comment" from matching "Comment[de]". A missing key and
// an empty value both give empty text, and group headings are not looked at.
QString entryValue(const QByteArray& entry, const QString& key) {
    for (const QString& line : QString::fromUtf8(entry).split(u'\n')) {
        if (line.startsWith(key + u'=')) {
            return line.sliced(key.size() + 1);
        }
    }
    return {};
}

// A value of the Desktop Entry type string as a reader takes it: blanks at the ends trimmed,
// then the escapes \s \n \t \r \\ undone.
QString stringValue(const QString& written) {
    // Trimming comes first, so a blank that ends the path survives only if the entry writes it as
    // \s.
    const QString value = written.trimmed();
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        // Stepping over both characters keeps a pair from being read twice: \\s gives a backslash
        // and an s, not a backslash and a blank.
        const QChar next = value[++i];
        text += next == u's'   ? QChar(u' ')
                : next == u'n' ? QChar(u'\n')
                : next == u't' ? QChar(u'\t')
                : next == u'r' ? QChar(u'\r')
                               : next;
    }
    return text;
}

// The arguments the entry's Exec line starts: the program alone, or "env" and the program where
// the path holds a "%", so that the first word is free of it.
QStringList startedBy(const QString& program) {
    return program.contains(u'%') ? QStringList{QStringLiteral("env"), program}
                                  : QStringList{program};
}

// Gives each test a configuration folder of its own, removed afterwards, so the user's real
// autostart entries stay out of it.
class AutoStartTest : public ::testing::Test {
protected:
    QString entryPath() const { return config.path() + QStringLiteral("/autostart/Uhr.desktop"); }

    QTemporaryDir config;
};

TEST_F(AutoStartTest, EntryRunsExactlyTheOneProgram) {
    const QByteArray menuEntry = test::fileBytes(QStringLiteral(MENU_ENTRY));
    ASSERT_FALSE(menuEntry.isEmpty());
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const struct {
        const char* name;
        const char* folder;
        const char* fileName;
    } rows[] = {
        {"plain", "/usr/bin", "uhr"},
        {"root folder", "/", "uhr"},
        {"blanks", "/home/anna/Meine Programme", "uhr"},
        {"double quotes", "/opt/\"Uhr\"", "uhr"},
        {"single quote", "/opt/Anna's", "uhr"},
        {"dollar", "/opt/$HOME/${PATH}", "uhr"},
        {"backquote", "/opt/`id`", "uhr"},
        {"backslashes", "/opt/a\\b\\\\c\\", "uhr\\"},
        {"percent", "/opt/100%/%f %U %%", "uhr"},
        {"shell characters", "/opt/a;b&c|d<e>f*g?h#i~j(k)", "uhr"},
        {"option-like folder", "/tmp/--help -x", "uhr"},
        {"leading and trailing blanks", "/ a /", " uhr "},
        {"umlauts", "/home/jürgen/Uhr €", "uhr"},
        {"escape look-alikes", "/opt/\\s\\n\\t", "uhr"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = QString::fromUtf8(row.folder);
        const QString fileName = QString::fromUtf8(row.fileName);
        const QString valueData = autoRunValueData(folder, fileName, u'/');
        // Takes off the outer quotes by position, so quotes in the path itself stay:
        // "/usr/bin/uhr" has 14 characters with its quotes and 12 without.
        const QString program = valueData.sliced(1, valueData.size() - 2);
        // All rows write the same file, so each call must replace the entry of the row before.
        ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Uhr"), valueData));
        const QByteArray entry = test::fileBytes(entryPath());
        EXPECT_EQ(entryValue(entry, QStringLiteral("Type")), "Application");
        EXPECT_EQ(entryValue(entry, QStringLiteral("Name")), "Uhr");
        EXPECT_EQ(execArguments(entryValue(entry, QStringLiteral("Exec"))), startedBy(program))
            << entry.toStdString();
        // TryExec is a plain string without quoting or field codes, so a % stands here once where
        // Exec has to double it.
        EXPECT_EQ(stringValue(entryValue(entry, QStringLiteral("TryExec"))), program)
            << entry.toStdString();
        // As the menu entry shows the program.
        for (const QString& key :
             {QStringLiteral("Icon"), QStringLiteral("Comment"), QStringLiteral("Comment[de]")}) {
            SCOPED_TRACE(key.toStdString());
            // Without this check a key missing on both sides would compare as equal.
            EXPECT_FALSE(entryValue(menuEntry, key).isEmpty());
            EXPECT_EQ(entryValue(entry, key), entryValue(menuEntry, key));
        }
        if (!validator.isEmpty()) {
            QProcess validate;
            validate.start(validator, {entryPath()});
            ASSERT_TRUE(validate.waitForFinished(60000));
            const QByteArray output =
                validate.readAllStandardOutput() + validate.readAllStandardError();
            EXPECT_EQ(validate.exitCode(), 0) << output.toStdString() << entry.toStdString();
            EXPECT_FALSE(output.contains("error")) << output.toStdString();
        }
    }
    // Placed after the loop, so that the other checks have run for the rows; a failure among them
    // still counts as a failure.
    if (validator.isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed; the Exec lines were checked";
    }
}

// The entry as the desktop's runners start it: GLib's (gio launch, as GNOME and Xfce do) and dex
// (the runner of window managers without a session). Each started program writes its own path
// and the number of its arguments.
class AutoStartRunnersTest : public AutoStartTest {
protected:
    // A program at the path that tells it ran.
    bool makeProgram(const QString& path) const {
        const QByteArray script = "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$#\" > '" +
                                  QFile::encodeName(ranPath()) + "'\n";
        return QDir().mkpath(QFileInfo(path).absolutePath()) &&
               test::writeFileBytes(path, script) &&
               QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString ranPath() const { return work.filePath(QStringLiteral("ran")); }
    // Starts the entry with the runner; its exit code, or -1 when it did not end.
    int launch(const QStringList& runner) const {
        // The runner sees temporary folders in place of the user's home, configuration, data and
        // runtime folders, and gets no session bus address, so the result does not hang on the
        // session the tests run in.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), work.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        QProcess process;
        process.setProcessEnvironment(environment);
        // The first word is the runner's program and the entry goes last, so "gio", "launch"
        // becomes gio launch with the entry's path.
        process.start(runner.front(), runner.sliced(1) << entryPath());
        // Also false when the runner could not be started at all.
        if (!process.waitForFinished(60'000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitCode();
    }
    // What the started program wrote, once it has (polled: the runner does not wait for it).
    QStringList ran() const {
        QDeadlineTimer deadline(10'000);
        while (!deadline.hasExpired()) {
            const QByteArray bytes = test::fileBytes(ranPath());
            // Two line ends mean that path and count are both there; a file caught half written is
            // read again.
            if (bytes.endsWith('\n') && bytes.count('\n') == 2) {
                return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
            }
            QThread::msleep(20);
        }
        return {};
    }

    QTemporaryDir work;
};

TEST_F(AutoStartRunnersTest, TheRunnersStartTheOneProgram) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    const QString dex = QStandardPaths::findExecutable(QStringLiteral("dex"));
    if (gio.isEmpty() && dex.isEmpty()) {
        GTEST_SKIP() << "neither gio nor dex is installed";
    }
    // dex keeps the escapes inside quotes (\$, \", \`, \\) and "%%" as they stand, against the
    // Desktop Entry rules: no entry that follows them names such a path for dex.
    const struct {
        const char* name;
        const char* below; // the program's path below the work folder
        bool dexReadsIt;
    } rows[] = {
        {"blanks", "/Meine Programme/uhr", true},
        {"shell characters", "/a;b&c|d<e>f*g?h#i~j(k)/uhr", true},
        {"umlauts", "/jürgen/Uhr €", true},
        {"percent", "/100%/%f %U %%/uhr", false},
        {"characters escaped in quotes", "/$HOME \"x\" `id` \\/uhr", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString program = work.path() + QString::fromUtf8(row.below);
        ASSERT_TRUE(makeProgram(program));
        ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Uhr"), u'"' + program + u'"'));
        if (!gio.isEmpty()) {
            SCOPED_TRACE("gio launch");
            // Removes the output of the run before, which ran() would otherwise take for this
            // one's.
            QFile::remove(ranPath());
            EXPECT_EQ(launch({gio, QStringLiteral("launch")}), 0);
            // The "0" says that no argument was passed, so nothing of the path was split off into
            // one.
            EXPECT_EQ(ran(), (QStringList{program, QStringLiteral("0")}));
        }
        if (!dex.isEmpty() && row.dexReadsIt) {
            SCOPED_TRACE("dex");
            QFile::remove(ranPath());
            EXPECT_EQ(launch({dex}), 0);
            EXPECT_EQ(ran(), (QStringList{program, QStringLiteral("0")}));
        }
    }
}

// Once the program is gone, the runners skip the entry instead of failing to start it.
TEST_F(AutoStartRunnersTest, AnEntryWhoseProgramIsGoneIsSkipped) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty()) {
        GTEST_SKIP() << "gio is not installed";
    }
    // With a "%" the entry starts "env", which is there whatever became of the program: only
    // TryExec tells the runner that the program is gone.
    const QString program = work.filePath(QStringLiteral("100%/uhr"));
    ASSERT_TRUE(makeProgram(program));
    ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Uhr"), u'"' + program + u'"'));
    ASSERT_TRUE(QFile::remove(program));
    EXPECT_NE(launch({gio, QStringLiteral("launch")}), 0);
    EXPECT_FALSE(QFileInfo::exists(ranPath()));
}

// Blanks do not end an unquoted value: all of it is one path, so "/opt/a b/uhr" comes back as a
// single argument.
TEST_F(AutoStartTest, ValueDataWithoutQuotesNamesTheSameProgram) {
    ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Uhr"), QStringLiteral("/opt/a b/uhr")));
    EXPECT_EQ(execArguments(entryValue(test::fileBytes(entryPath()), QStringLiteral("Exec"))),
              QStringList{"/opt/a b/uhr"});
}

// A refusal must return false and leave no entry behind. It meets paths that hold a line break,
// carriage return or tab or are not absolute, and descriptions that cannot serve as a plain file
// name.
TEST_F(AutoStartTest, WhatCannotNameOneProgramIsRefused) {
    const struct {
        const char* name;
        const char* sDescr;
        const char* sPath;
    } rows[] = {
        {"line break in the path", "Uhr", "\"/opt/a\nb/uhr\""},
        {"carriage return in the path", "Uhr", "\"/opt/a\rb/uhr\""},
        {"tab in the path", "Uhr", "\"/opt/a\tb/uhr\""},
        {"relative path", "Uhr", "\"bin/uhr\""},
        {"bare name", "Uhr", "uhr"},
        {"empty path", "Uhr", "\"\""},
        {"nothing", "Uhr", ""},
        {"name with a folder", "../Uhr", "\"/opt/uhr\""},
        {"empty name", "", "\"/opt/uhr\""},
        {"name with a line break", "U\nhr", "\"/opt/uhr\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(
            SetAutoRun(config.path(), QString::fromUtf8(row.sDescr), QString::fromUtf8(row.sPath)));
        EXPECT_TRUE(test::folderEntries(config.path() + QStringLiteral("/autostart")).isEmpty());
    }
    // The description "../Uhr" would lead out of "autostart" to "Uhr.desktop" in the folder above,
    // which the check in the loop does not see.
    EXPECT_TRUE(test::folderEntries(config.path()).filter(QStringLiteral("Uhr")).isEmpty());
}

TEST_F(AutoStartTest, FolderIsCreatedAndAFolderInTheWayFails) {
    // Neither "neu" nor "config" below it exists yet, so the whole chain has to be made.
    const QString nested = config.path() + QStringLiteral("/neu/config");
    EXPECT_TRUE(SetAutoRun(nested, QStringLiteral("Uhr"), QStringLiteral("\"/opt/uhr\"")));
    EXPECT_TRUE(QFileInfo(nested + QStringLiteral("/autostart/Uhr.desktop")).isFile());

    // The first part wrote below "neu/config", so this name is still free to become a file, below
    // which no entry can be created.
    test::writeFileBytes(config.path() + QStringLiteral("/autostart"), "kein Ordner");
    EXPECT_FALSE(SetAutoRun(config.path(), QStringLiteral("Uhr"), QStringLiteral("\"/opt/uhr\"")));
}

TEST_F(AutoStartTest, RemoveDeletesTheEntryAndSaysWhenThereWasNone) {
    EXPECT_FALSE(RemoveAutoRun(config.path(), QStringLiteral("Uhr")));
    ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Uhr"), QStringLiteral("\"/opt/uhr\"")));
    // A second entry in the same folder shows that removal takes only the one named.
    ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Andere"), QStringLiteral("\"/opt/x\"")));
    EXPECT_TRUE(RemoveAutoRun(config.path(), QStringLiteral("Uhr")));
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_TRUE(QFileInfo::exists(config.path() + QStringLiteral("/autostart/Andere.desktop")));
    EXPECT_FALSE(RemoveAutoRun(config.path(), QStringLiteral("Uhr")));
}

} // namespace
} // namespace uhr
