// Two programs on one settings folder: a user logged on at two displays (a remote desktop beside
// the local one), or one display with two runtime folders. Each program is a process of its own
// with the real windows; each one's typed values survive the other's close, and a hand edit is
// not undone.
#include "tests/soak/soak_support.h"

#include "tests/support/file_bytes.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace uhr::soak {
namespace {

const QString SecondClockText = QStringLiteral(
    "Uhr: Eine zweite Uhr läuft bereits auf Anzeige %1; beide speichern ihre Änderungen.");

// One program, driven line by line; killed at the end of the test if it still runs.
class Program {
public:
    Program(const QString& config, const QString& display) {
        // Nothing of the machine's own folders: home, configuration and runtime folder are the
        // test's.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), config);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(helperPath(), {QStringLiteral("program"), config, display});
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10'000);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits for the line, keeping every line it reads; false when the program ends or stays
    // silent first.
    bool waitFor(const QString& wanted) {
        QDeadlineTimer deadline(30'000);
        while (!deadline.hasExpired()) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).chopped(1);
                lines_ << line;
                if (line == wanted) {
                    return true;
                }
            }
            if (process_.state() == QProcess::NotRunning) {
                return false;
            }
            process_.waitForReadyRead(100);
        }
        return false;
    }
    // Sends a line and waits for its answer.
    bool send(const QString& line, const QString& answer = QStringLiteral("ok")) {
        process_.write((line + u'\n').toUtf8());
        return waitFor(answer);
    }
    bool closeAndWait() {
        return send(QStringLiteral("close"), QStringLiteral("closed")) &&
               process_.waitForFinished(30'000) && process_.exitCode() == 0;
    }
    void kill() {
        process_.kill();
        process_.waitForFinished(10'000);
    }
    // The messages shown so far.
    [[nodiscard]] QStringList messages() const { return lines_.filter(QStringLiteral("Uhr: ")); }

private:
    QTemporaryDir runtime_; // 0700, as a runtime folder is
    QProcess process_;
    QStringList lines_;
};

class TwoProgramsTest : public ::testing::Test {
protected:
    [[nodiscard]] QString folder() const {
        return config.path() + QStringLiteral("/VB and VBA Program Settings");
    }
    [[nodiscard]] QString iniPath(const QString& application) const {
        return folder() + u'/' + application + QStringLiteral(".ini");
    }
    [[nodiscard]] QStringList entries() const {
        QStringList all = QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot);
        all.sort();
        return all;
    }

    QTemporaryDir config;
};

TEST_F(TwoProgramsTest, EachOnesTypedValuesSurviveTheOthersClose) {
    const struct {
        const char* name;
        const char* secondDisplay;
        bool firstClosesFirst;
    } rows[] = {
        {"two displays, the first closes first", ":2", true},
        {"two displays, the second closes first", ":2", false},
        {"one display, two runtime folders", ":1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(folder()).removeRecursively();
        {
            SettingsStore preset(config.path());
            ASSERT_TRUE(
                writeSettings(preset, {{ZeitKey::txt_KTRAEGER_2, QStringLiteral("alt")},
                                       {ZeitKey::Text1_2, QStringLiteral("Mittwoch alt")}}));
        }

        auto first = std::make_unique<Program>(config.path(), QStringLiteral(":1"));
        ASSERT_TRUE(first->waitFor(QStringLiteral("ready")));
        EXPECT_TRUE(first->messages().isEmpty()) << first->messages().join(u'\n').toStdString();
        auto second =
            std::make_unique<Program>(config.path(), QString::fromUtf8(row.secondDisplay));
        ASSERT_TRUE(second->waitFor(QStringLiteral("ready")));
        EXPECT_EQ(second->messages(), QStringList{SecondClockText.arg(":1")});

        ASSERT_TRUE(first->send(QStringLiteral("type Text1(0) Projekt A")));
        ASSERT_TRUE(first->send(QStringLiteral("city Zürich")));
        ASSERT_TRUE(second->send(QStringLiteral("type Text1(1) Projekt B")));
        // A hand edit while both run.
        QByteArray edited = test::fileBytes(iniPath(QStringLiteral("Zeit")));
        ASSERT_TRUE(edited.contains("txt_KTRAEGER(2)=alt\n"));
        edited.replace("txt_KTRAEGER(2)=alt\n", "txt_KTRAEGER(2)=4711 von Hand\n");
        ASSERT_TRUE(test::writeFileBytes(iniPath(QStringLiteral("Zeit")), edited));

        if (row.firstClosesFirst) {
            ASSERT_TRUE(first->closeAndWait());
            ASSERT_TRUE(second->closeAndWait());
        } else {
            ASSERT_TRUE(second->closeAndWait());
            ASSERT_TRUE(first->closeAndWait());
        }
        EXPECT_EQ(first->messages(), QStringList{});

        const SettingsStore after(config.path());
        EXPECT_EQ(readSetting(after, ZeitKey::Text1_0), "Projekt A");
        EXPECT_EQ(readSetting(after, ZeitKey::Text1_1), "Projekt B");
        EXPECT_EQ(readSetting(after, ZeitKey::txt_KTRAEGER_2), "4711 von Hand");
        EXPECT_EQ(readSetting(after, ZeitKey::Text1_2), "Mittwoch alt");
        EXPECT_EQ(readSetting(after, ZeitKey::Text1_3), "Donnerstag");
        EXPECT_EQ(readSetting(after, UhrKey::txtStadt), "Zürich");
        // Both markers went with their programs.
        EXPECT_EQ(entries(), (QStringList{"Zeit.ini", "uhr.ini"}));
    }
}

// A program that was killed left its marker: the next start is not told of a second clock, and
// takes the marker away.
TEST_F(TwoProgramsTest, AKilledProgramIsNoSecondClock) {
    {
        Program killed(config.path(), QStringLiteral(":1"));
        ASSERT_TRUE(killed.waitFor(QStringLiteral("ready")));
        killed.kill();
    }
    ASSERT_EQ(entries().filter(QStringLiteral("uhr.running.")).size(), 1);
    Program next(config.path(), QStringLiteral(":1"));
    ASSERT_TRUE(next.waitFor(QStringLiteral("ready")));
    EXPECT_EQ(next.messages(), QStringList{});
    EXPECT_EQ(entries().filter(QStringLiteral("uhr.running.")).size(), 1);
    ASSERT_TRUE(next.closeAndWait());
    EXPECT_EQ(entries().filter(QStringLiteral("uhr.running.")), QStringList{});
}

} // namespace
} // namespace uhr::soak
