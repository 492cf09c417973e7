// Names chosen to break things: blanks, quotes, $, backquotes, %, line breaks and non-Latin
// letters in the archive folder, the user name and the program's own path. Nothing is run,
// nothing is written outside the chosen folder, and the autostart entry names the one program.
#include "tests/soak/soak_support.h"

#include "tests/support/fake_services.h"
#include "tests/worktime/fake_clock.h"
#include "settings/autostart.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "worktime/work_time_window.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace uhr::soak {
namespace {

// Names a shell would act on: were one run on them, "canary" would appear in the folder the
// test runs in.
const QStringList FolderNames{
    QStringLiteral("mit Leerzeichen"),
    QStringLiteral("\"doppelt\" und 'einfach'"),
    QStringLiteral("$HOME $(touch canary) ${IFS}"),
    QStringLiteral("`touch canary`"),
    QStringLiteral("100% %s %n %x %% %U"),
    QStringLiteral("Zeile\nUmbruch"),
    QStringLiteral("Tab\tund\rWagenrücklauf"),
    QStringLiteral("Ωμέγα 日本語 Ünïcödé 😀"),
    QStringLiteral("-rf --help"),
    QStringLiteral(" führend und folgend "),
    QStringLiteral("back\\slash \\n \\s"),
    QStringLiteral("a;b&c|d>e<f*g?h#i~j(k)l"),
    QStringLiteral("..."),
};

// The folder name in a failure message, with its control characters visible.
std::string Shown(const QString& name) {
    // Works on a copy, so the folder is still made with the real control characters and only the
    // trace text is escaped.
    QString text = name;
    text.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    text.replace(u'\t', QStringLiteral("\\t"));
    return text.toStdString();
}

// Each test gets its own temporary root and makes it the process's working directory, so a
// relative "touch canary" run by a shell would leave its file directly below the root, where the
// tests look for it at the end.
class HostileNamesTest : public ::testing::Test {
protected:
    HostileNamesTest() {
        openToEveryone(root.path());
        previousFolder = QDir::currentPath();
        QDir::setCurrent(root.path());
        // Records the address instead of starting a file manager, and reports success. The lambda
        // writes to this fixture's list, so the fixture has to outlive its use.
        world.services.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }
    // The destructor body runs before the members are destroyed, so the process has left the root
    // before QTemporaryDir removes it.
    ~HostileNamesTest() override { QDir::setCurrent(previousFolder); }

    // Loads the sheet and lets its path test finish, so callers can read the verdict. The window
    // works on the caller's store, which must be declared before the window so that it is
    // destroyed after it.
    std::unique_ptr<frmZeit> openSheet(SettingsStore& store) {
        auto window = std::make_unique<frmZeit>(world.services, store, clock);
        window->Form_Load();
        // The waits below run the event loop; with the timer stopped, no tick can change the sheet
        // meanwhile.
        window->Zeitgeber.stop();
        // Gives up quietly after 2000 rounds of at least 1 ms; a path test still pending then
        // shows only in the caller's own checks.
        for (int i = 0; i < 2000 && window->pathTestPending(); ++i) {
            QTest::qWait(1);
        }
        return window;
    }
    std::vector<test::RecordingMessages::Shown> takeMessages() {
        // Hands over the collected messages and leaves the list empty, so the next call returns
        // only what was shown since this one.
        return std::exchange(world.messages.shown, {});
    }

    // Saves the week's list and checks that exactly that file was added to the tree below the
    // root as it was before.
    void expectListSaved(frmZeit& window, const QString& file, const QStringList& before) {
        window.cmd_Liste_Click();
        // The saving goes on after the click returns, so the message and the tree are looked at
        // only once it has ended, within ten seconds. A failed ASSERT here leaves this helper
        // only; the calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.archiveWorkPending(); }, 10000));
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].text,
                  QStringLiteral("Datei ") + file + QStringLiteral(" wurde gespeichert"));
        // The lists are compared whole: a stray, missing or renamed file fails as well. The file
        // must not be in the earlier list already, or it would be expected twice. Sorting puts the
        // added name where the tree listing is expected to have it.
        QStringList expected = before;
        expected << QDir(root.path()).relativeFilePath(file);
        expected.sort();
        EXPECT_EQ(treeBelow(root.path()), expected);
    }

    QTemporaryDir root;
    QString previousFolder;
    test::FakeWorld world;
    test::FakeClock clock; // 23 December 2026: week 52
    QList<QUrl> opened;
};

TEST_F(HostileNamesTest, TheArchiveFolderIsUsedAsItIsNamed) {
    for (const QString& name : FolderNames) {
        SCOPED_TRACE(Shown(name));
        const QString folder = root.path() + QStringLiteral("/Archiv/") + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        // The closing slash belongs to the setting: the file name is appended directly to it, and
        // the same text is expected back after the window closes.
        const QString path = folder + u'/';
        const QString config = root.path() + QStringLiteral("/config");
        {
            // The inner block ends this store before the sheet's own store is opened on the same
            // config folder.
            SettingsStore store(config);
            ASSERT_TRUE(writeSettings(store, {{ZeitKey::Pfad, path}}));
        }
        // Taken after the folder and the settings exist but before the sheet opens, so a file
        // created by merely opening it would count as unexpected too.
        const QStringList before = treeBelow(root.path());

        SettingsStore store(config);
        std::unique_ptr<frmZeit> window = openSheet(store);
        EXPECT_EQ(window->Pfad->text(), path);
        EXPECT_EQ(window->Erklaer->text(), "Pfad ok.");

        const QString file = path + QStringLiteral("KW52_user1.xls");
        expectListSaved(*window, file, before);

        // The folder picture hands the file manager this folder and nothing else.
        opened.clear();
        window->Ordner_Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->archiveWorkPending(); }, 10000));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].isLocalFile());
        // Canonical paths compare the folders on disk, whatever the spelling, such as a closing
        // slash. A path that does not exist would give an empty string, but the folder was made
        // above.
        EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(),
                  QFileInfo(folder).canonicalFilePath())
            << opened[0].toString(QUrl::FullyEncoded).toStdString();

        // Kept verbatim for the next start.
        window->close();
        EXPECT_TRUE(takeMessages().empty());
        EXPECT_EQ(readSetting(SettingsStore(config), ZeitKey::Pfad), path);
        QFile::remove(file);
    }
    EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("/canary")));
}

TEST_F(HostileNamesTest, TheUserNameStaysInTheFileName) {
    // Slashes, backslashes and line breaks become one underscore each, while dots, $, backquotes
    // and % stay. So "../../ausserhalb" gives ".._.._ausserhalb", a single name inside the
    // archive; "/" gives "KW52_" plus "_"; ".." plus ".xls" gives three dots. A name of blanks
    // only falls back to "User".
    const struct {
        const char* user;
        const char* file;
    } rows[] = {
        {"../../ausserhalb", "KW52_.._.._ausserhalb.xls"},
        {"a/b\\c", "KW52_a_b_c.xls"},
        {"/", "KW52__.xls"},
        {"..", "KW52_...xls"},
        {"$(touch canary)", "KW52_$(touch canary).xls"},
        {"`touch canary`", "KW52_`touch canary`.xls"},
        {"%USERNAME% %s", "KW52_%USERNAME% %s.xls"},
        {"Zeile\nzwei", "KW52_Zeile_zwei.xls"}, // no control characters in a file name
        {"Jürgen Groß", "KW52_Jürgen Groß.xls"},
        {"山田太郎", "KW52_山田太郎.xls"},
        {"   ", "KW52_User.xls"},
    };
    const QString archive = root.path() + QStringLiteral("/Archiv/");
    ASSERT_TRUE(QDir().mkpath(archive));
    const QString config = root.path() + QStringLiteral("/config");
    {
        SettingsStore store(config);
        ASSERT_TRUE(writeSettings(store, {{ZeitKey::Pfad, archive}}));
    }
    for (const auto& row : rows) {
        const QString user = QString::fromUtf8(row.user);
        SCOPED_TRACE(Shown(user));
        // Set before the sheet is opened, so the window never sees the previous row's user.
        world.user = user;
        const QStringList before = treeBelow(root.path());
        SettingsStore store(config);
        std::unique_ptr<frmZeit> window = openSheet(store);
        const QString file = archive + QString::fromUtf8(row.file);
        expectListSaved(*window, file, before);
        window.reset();
        QFile::remove(file);
    }
    EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("/canary")));
}

// The helper program, linked or copied to a path of the row's choosing, presses the clock's
// "AutoStart" button there: the entry's Exec line must run exactly that program.
TEST_F(HostileNamesTest, TheAutostartEntryNamesTheOneProgram) {
    // The last column says whether an entry can be written at all: a desktop entry keeps each key
    // on one line, so the path with a line break must be refused.
    const struct {
        const char* folder;
        const char* file;
        bool written;
    } rows[] = {
        {"bin", "uhr", true},
        {"Meine Programme", "uhr mit Leerzeichen", true},
        {"\"doppelt\" 'einfach'", "uhr", true},
        {"$HOME $(touch canary)", "`touch canary`", true},
        {"100% %s %U %%", "uhr%f", true},
        {"back\\slash \\s \\n", "uhr\\", true},
        {"a;b&c|d>e<f*g?h#i~j(k)", "uhr", true},
        {"Ωμέγα 日本語 Ünïcödé", "Uhr €", true},
        {"-rf --help", "-uhr", true},
        {"version 1.0", "uhr", true},
        {"AppImage", "Uhr-0.1-x86_64.AppImage", true},
        {"Zeile\nUmbruch", "uhr", false},
    };
    // Empty when the tool is not installed; the check at the end of each row is then left out and
    // the test can still pass.
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    int entry = 0;
    for (const auto& row : rows) {
        const QString folder =
            root.path() + QStringLiteral("/Programme/") + QString::fromUtf8(row.folder);
        const QString program = folder + u'/' + QString::fromUtf8(row.file);
        SCOPED_TRACE(Shown(program));
        ASSERT_TRUE(QDir().mkpath(folder));
        // A hard link has no target to be resolved to, unlike a symbolic one, so the running
        // helper finds itself under the row's path. Where linking fails, as across file systems, a
        // copy serves; QFile::copy takes the permissions along.
        if (::link(QFile::encodeName(helperPath()).constData(),
                   QFile::encodeName(program).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(helperPath(), program));
        }
        // A config folder for each row (config1, config2 and so on) keeps an entry written for an
        // earlier row from passing for this one's.
        const QString config = root.path() + QStringLiteral("/config%1").arg(++entry);

        HelperRun run(program, {QStringLiteral("autostart"), config});
        ASSERT_TRUE(run.started());
        const int status = run.wait();
        // The exit code means something only after a normal exit, so a helper ended by a signal is
        // ruled out first.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        const std::vector<std::string> told = run.remainingLines();
        ASSERT_EQ(told.size(), 1U);
        const QString entryPath = autoStartEntryPath(config, QStringLiteral("Uhr"));
        if (!row.written) {
            EXPECT_EQ(told[0], "Uhr: Eintrag war nicht erfolgreich.");
            // A refusal must leave no entry behind, not even a partial one; the checks after this
            // block need a file to read.
            EXPECT_FALSE(QFile::exists(entryPath));
            continue;
        }
        EXPECT_EQ(told[0], "Uhr: Eintrag war erfolgreich.");
        QFile file(entryPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // One line that starts a program (TryExec only names it).
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const QString& line) { return line.startsWith(u"Exec="); }),
                  1);
        EXPECT_TRUE(lines.contains(QStringLiteral("Name=Uhr")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("Exec="))) {
                // A path with a "%" is started through env, whose first word GLib finds on disk.
                const QStringList started = program.contains(u'%')
                                                ? QStringList{QStringLiteral("env"), program}
                                                : QStringList{program};
                // Skips the five characters of "Exec=" and compares the whole argument list, so a
                // path split at a blank or an extra word fails. The program "uhr mit Leerzeichen"
                // must come back as one argument, and "uhr%f" as two: env and the full path.
                EXPECT_EQ(execArguments(line.mid(5)), started) << line.toStdString();
            }
        }
        if (!validator.isEmpty()) {
            HelperRun validate(validator, {entryPath});
            const int result = validate.wait();
            EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
            // Any line the validator prints counts as a failure, even when it exits with 0.
            for (const std::string& line : validate.remainingLines()) {
                ADD_FAILURE() << "desktop-file-validate: " << line;
            }
        }
    }
    EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("/canary")));
}

} // namespace
} // namespace uhr::soak
