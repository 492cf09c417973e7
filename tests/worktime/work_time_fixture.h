#pragma once

#include "tests/support/fake_services.h"
#include "tests/worktime/fake_clock.h"
#include "worktime/work_time_window.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace uhr::test {

// The real window on the offscreen platform with the real store in a temporary folder, a
// pinned date, time, uptime, user and screen, and a fake clock window.
class WorkTimeTest : public ::testing::Test {
protected:
    WorkTimeTest();

    // Creates and loads the window, with the tick stopped and the path test done.
    frmZeit& open();
    // Closes the window (its unload) and forgets it.
    void closeWindow();

    // Today, for the clock and the services alike.
    void setToday(QDate date);
    void preset(ZeitKey key, const QString& text);
    // What a fresh store finds.
    [[nodiscard]] QString stored(ZeitKey key) const;
    [[nodiscard]] QString zeitFile() const;
    // Waits until the verdict of the latest path test reached the help line.
    void waitForPathTest();
    // "Speichern der Liste", and the wait until the export has told its result.
    void exportList(frmZeit& w);
    // Waits until the export or the opening of the folder has ended.
    void waitForArchive(const frmZeit& w);
    // The messages shown since the last call.
    [[nodiscard]] std::vector<RecordingMessages::Shown> takeMessages();

    FakeWorld world;
    FakeClock clock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<frmZeit> window;
};

// The window on Wednesday of week 23 (3 June 2026), with an empty archive folder of its own and
// the given daily target.
class ArchiveWeekTest : public WorkTimeTest {
protected:
    explicit ArchiveWeekTest(const QString& target);

    QTemporaryDir archive;
    QString folder; // the archive folder as Pfad holds it, with its separator
};

// The tests' stand-in for shares that stop answering: the folder test of a path at or under one
// of the hung folders waits until they answer again, as a stat on a hung network mount does;
// other paths are tested at once. Records every path tested. Handed to a window by hold().
class HungFolders {
public:
    explicit HungFolders(QStringList hung) : hung_(std::move(hung)) {}
    ~HungFolders() { answer(); }
    HungFolders(const HungFolders&) = delete;
    HungFolders& operator=(const HungFolders&) = delete;

    bool test(const QString& path);
    // Every hung folder answers from now on.
    void answer();
    [[nodiscard]] QStringList tested();
    // How many tests wait on a hung folder now.
    [[nodiscard]] int waiting();
    static void hold(frmZeit& w, const std::shared_ptr<HungFolders>& folders);

private:
    QStringList hung_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool answered_ = false;
    int waiting_ = 0;
    QStringList tested_;
};

// The threads of this process.
[[nodiscard]] int ThreadCount();

// Makes a folder refuse new entries while it lives: read-only, and for a user whom permissions
// do not stop (root) also immutable. ok() is false when neither holds on this file system.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }

private:
    QString path_;
    bool immutable_ = false;
    bool ok_ = false;
};

} // namespace uhr::test
