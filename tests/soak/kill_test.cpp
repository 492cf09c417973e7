// A crash while the program saves: the helper saves again and again and is killed (SIGKILL)
// at random moments. Afterwards the file is the last save it reported or the one it was
// writing, whole, and the program starts normally with it.
#include "tests/soak/soak_content.h"
#include "tests/soak/soak_support.h"

#include "tests/support/fake_services.h"
#include "tests/support/file_bytes.h"
#include "tests/worktime/fake_clock.h"
#include "settings/settings_store.h"
#include "worktime/work_time_window.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace uhr::soak {
namespace {

// What one kill found: the last save the helper reported complete, if any.
struct Killed {
    std::optional<std::uint64_t> lastReported;
    std::string error;
};

// Runs the helper from save `first` on, lets it complete one save and run on for a random
// while, then kills it.
Killed RunAndKill(const QStringList& args, std::mt19937_64& random) {
    HelperRun helper(helperPath(), args);
    if (!helper.started()) {
        return {std::nullopt, "the helper did not start"};
    }
    std::optional<std::string> line = helper.nextLine(60000);
    if (!line || line->rfind("error", 0) == 0) {
        return {std::nullopt, "the helper saved nothing: " + line.value_or("no output")};
    }
    std::uniform_int_distribution<int> pause(0, 20000);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    helper.kill();
    Killed killed{std::stoull(*line), {}};
    for (const std::string& more : helper.remainingLines()) {
        if (!more.empty() && more.find_first_not_of("0123456789") == std::string::npos) {
            killed.lastReported = std::stoull(more);
        }
    }
    return killed;
}

// The files beside the target that the kills left: temporary files of unfinished saves.
int LeftBehind(const QString& folder, const QStringList& expected) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : expected) {
        names.removeAll(name);
    }
    return static_cast<int>(names.size());
}

TEST(KillDuringSave, TheSettingsFileIsAlwaysOneWholeSave) {
    test::FakeWorld world;
    const QString config = world.config.path();
    {
        SettingsStore store(config);
        ASSERT_TRUE(writeSettings(store, sheetValues(1))) << store.lastError().toStdString();
    }
    std::mt19937_64 random = randomFor("settings");
    std::uint64_t held = 1;
    int saves = 0;
    for (int kill = 0; kill < scale().kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        const Killed killed =
            RunAndKill({QStringLiteral("sheet"), config, QString::number(held + 1)}, random);
        ASSERT_TRUE(killed.error.empty()) << killed.error;
        const std::uint64_t reported = killed.lastReported.value_or(held);

        const SettingsStore fresh(config);
        const std::optional<std::uint64_t> found = sheetSaveNumber(fresh);
        ASSERT_TRUE(found.has_value())
            << "the settings file is no whole save:\n"
            << test::fileBytes(fresh.location(zeitApplication())).left(600).toStdString();
        EXPECT_TRUE(*found == reported || *found == reported + 1)
            << "the file holds save " << *found << ", the helper had reported " << reported;
        saves += static_cast<int>(*found - held);
        held = *found;

        // The time sheet opens with the week of that save.
        test::FakeClock clock;
        SettingsStore store(config);
        frmZeit window(world.services, store, clock);
        window.Form_Load();
        window.Zeitgeber.stop();
        const auto values = sheetValues(held);
        EXPECT_EQ(window.Pfad->text(), values[0].second);
        EXPECT_EQ(window.kommt_h->currentText(), values[3].second);
        EXPECT_EQ(window.Text1[4]->text(), values[16].second);
        EXPECT_EQ(window.txt_KTRAEGER[4]->text(), values[21].second);
        EXPECT_TRUE(world.messages.shown.empty());
        for (int i = 0; i < 2000 && window.pathTestPending(); ++i) {
            QTest::qWait(1);
        }
    }
    // And the next save after the last kill goes through at once: the lock of the killed
    // helper is not held against it.
    SettingsStore store(config);
    EXPECT_TRUE(writeSettings(store, sheetValues(held + 1))) << store.lastError().toStdString();
    EXPECT_EQ(sheetSaveNumber(SettingsStore(config)), held + 1);

    const QString folder = QFileInfo(store.location(zeitApplication())).absolutePath();
    const int left =
        LeftBehind(folder, {QStringLiteral("Zeit.ini"), QStringLiteral("Zeit.ini.lock")});
    std::cout << "soak: settings: " << scale().kills << " kills, " << saves
              << " saves completed between them, " << left << " temporary files left behind\n";
}

TEST(KillDuringSave, TheWeeklyListIsAlwaysOneWholeSave) {
    const QTemporaryDir archive;
    const QString file = archive.path() + QStringLiteral("/KW23_user1.xls");
    {
        QFile first(file);
        ASSERT_TRUE(first.open(QIODevice::WriteOnly));
        first.write(listBytes(1));
    }
    std::mt19937_64 random = randomFor("list");
    std::uint64_t held = 1;
    int saves = 0;
    for (int kill = 0; kill < scale().kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        const Killed killed =
            RunAndKill({QStringLiteral("list"), file, QString::number(held + 1)}, random);
        ASSERT_TRUE(killed.error.empty()) << killed.error;
        const std::uint64_t reported = killed.lastReported.value_or(held);
        const QByteArray bytes = test::fileBytes(file);
        const std::optional<std::uint64_t> found = listSaveNumber(bytes);
        ASSERT_TRUE(found.has_value())
            << "the list is no whole save (" << bytes.size() << " bytes)";
        EXPECT_TRUE(*found == reported || *found == reported + 1)
            << "the list holds save " << *found << ", the helper had reported " << reported;
        saves += static_cast<int>(*found - held);
        held = *found;
    }
    const int left = LeftBehind(archive.path(), {QStringLiteral("KW23_user1.xls")});
    std::cout << "soak: list: " << scale().kills << " kills, " << saves
              << " saves completed between them, " << left << " temporary files left behind\n";
}

} // namespace
} // namespace uhr::soak
