#include "settings/autostart.h"

#include "tests/settings/test_folder.h"
#include "tests/support/desktop_exec.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace uhr {
namespace {

using test::execArguments;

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

TEST(ExecParser, ReadsTheRulesAndRefusesWhatBreaksThem) {
    EXPECT_EQ(execArguments(QStringLiteral("\"/a b/c\" -x")), QStringList({"/a b/c", "-x"}));
    EXPECT_EQ(execArguments(QStringLiteral("\"/a\\\\$b\"")), QStringList({"/a$b"}));
    EXPECT_EQ(execArguments(QStringLiteral("/a%%b")), QStringList({"/a%b"}));
    EXPECT_EQ(execArguments(QStringLiteral("/a\\sb")), QStringList({"/a", "b"}));
    EXPECT_EQ(execArguments(QStringLiteral("/a;b")), std::nullopt);
    EXPECT_EQ(execArguments(QStringLiteral("\"/a$b\"")), std::nullopt);
    EXPECT_EQ(execArguments(QStringLiteral("/a %f")), std::nullopt);
    EXPECT_EQ(execArguments(QStringLiteral("\"/a")), std::nullopt);
}

QString entryValue(const QByteArray& entry, const QString& key) {
    for (const QString& line : QString::fromUtf8(entry).split(u'\n')) {
        if (line.startsWith(key + u'=')) {
            return line.sliced(key.size() + 1);
        }
    }
    return {};
}

class AutoStartTest : public ::testing::Test {
protected:
    QString entryPath() const { return config.path() + QStringLiteral("/autostart/Uhr.desktop"); }

    QTemporaryDir config;
};

TEST_F(AutoStartTest, EntryRunsExactlyTheOneProgram) {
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
        const QString program = valueData.sliced(1, valueData.size() - 2);
        ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Uhr"), valueData));
        const QByteArray entry = test::fileBytes(entryPath());
        EXPECT_EQ(entryValue(entry, QStringLiteral("Type")), "Application");
        EXPECT_EQ(entryValue(entry, QStringLiteral("Name")), "Uhr");
        EXPECT_EQ(execArguments(entryValue(entry, QStringLiteral("Exec"))), QStringList{program})
            << entry.toStdString();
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
    if (validator.isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed; the Exec lines were checked";
    }
}

TEST_F(AutoStartTest, ValueDataWithoutQuotesNamesTheSameProgram) {
    ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Uhr"), QStringLiteral("/opt/a b/uhr")));
    EXPECT_EQ(execArguments(entryValue(test::fileBytes(entryPath()), QStringLiteral("Exec"))),
              QStringList{"/opt/a b/uhr"});
}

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
    EXPECT_TRUE(test::folderEntries(config.path()).filter(QStringLiteral("Uhr")).isEmpty());
}

TEST_F(AutoStartTest, FolderIsCreatedAndAFolderInTheWayFails) {
    const QString nested = config.path() + QStringLiteral("/neu/config");
    EXPECT_TRUE(SetAutoRun(nested, QStringLiteral("Uhr"), QStringLiteral("\"/opt/uhr\"")));
    EXPECT_TRUE(QFileInfo(nested + QStringLiteral("/autostart/Uhr.desktop")).isFile());

    test::writeFileBytes(config.path() + QStringLiteral("/autostart"), "kein Ordner");
    EXPECT_FALSE(SetAutoRun(config.path(), QStringLiteral("Uhr"), QStringLiteral("\"/opt/uhr\"")));
}

TEST_F(AutoStartTest, RemoveDeletesTheEntryAndSaysWhenThereWasNone) {
    EXPECT_FALSE(RemoveAutoRun(config.path(), QStringLiteral("Uhr")));
    ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Uhr"), QStringLiteral("\"/opt/uhr\"")));
    ASSERT_TRUE(SetAutoRun(config.path(), QStringLiteral("Andere"), QStringLiteral("\"/opt/x\"")));
    EXPECT_TRUE(RemoveAutoRun(config.path(), QStringLiteral("Uhr")));
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_TRUE(QFileInfo::exists(config.path() + QStringLiteral("/autostart/Andere.desktop")));
    EXPECT_FALSE(RemoveAutoRun(config.path(), QStringLiteral("Uhr")));
}

} // namespace
} // namespace uhr
