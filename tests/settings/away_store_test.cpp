/*
 * Checks that a day's away periods survive a save and a load through AwayStore, and that
 * AwayWriter, working on the same store, limits how often the file is written. The fixture gives a
 * test its own temporary folder, so the file is absent until the test saves or plants something.
 * With the writer, a test calls flush or ends the writer's scope before it reads the file, because
 * the writing happens on another thread.
 */
#include "settings/away_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace uhr {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr year_month_day Day{2026y, December, 22d};

// Builds an equal day at each call, so a test can save one and compare the loaded day with
// another. The three times rise: start, lock, unlock.
AwayDay ALunch() {
    AwayDay day;
    day.programStarted({Day, 28680});
    day.lockReported(true, {Day, 43320});
    day.lockReported(false, {Day, 46140});
    return day;
}

class AwayStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(state.isValid()); }
    // Declared before the store, whose initializer needs the folder's path.
    QTemporaryDir state;
    AwayStore store{state.path()};
};

TEST_F(AwayStoreTest, LivesInItsOwnFileUnderTheStateFolder) {
    EXPECT_EQ(store.path(), QDir(state.path()).filePath("uhr/away-periods"));
    EXPECT_TRUE(store.load().periods().empty()) << "no file yet";
    ASSERT_TRUE(store.save(ALunch()).ok);
    EXPECT_EQ(store.load().toText(), ALunch().toText());
}

// What is not ours at the name is ignored, and replaced by the next save.
TEST_F(AwayStoreTest, AFileNotOursIsIgnoredAndReplaced) {
    // No save has made the "uhr" folder yet, and the planted entries need it to exist.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store.path()).path()));
    const struct {
        const char* name;
        std::function<bool()> plant;
    } rows[] = {
        {"another program's text",
         [this] {
             QFile file(store.path());
             return file.open(QIODevice::WriteOnly) && file.write("[Zeit]\npause_min=30\n") > 0;
         }},
        {"a FIFO, which would hang a read",
         [this] { return ::mkfifo(QFile::encodeName(store.path()).constData(), 0600) == 0; }},
        {"a folder", [this] { return QDir().mkdir(store.path()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before may have left a file or a folder. QFile::remove takes the first,
        // removeRecursively the second.
        QFile::remove(store.path());
        QDir(store.path()).removeRecursively();
        ASSERT_TRUE(row.plant());
        EXPECT_TRUE(store.load().periods().empty());
        // A folder cannot be replaced by a file, so here the save has to report failure. The other
        // rows are overwritten.
        if (QFileInfo(store.path()).isDir()) {
            EXPECT_FALSE(store.save(ALunch()).ok);
            continue;
        }
        ASSERT_TRUE(store.save(ALunch()).ok);
        EXPECT_EQ(store.load().periods(), ALunch().periods());
    }
}

// The writer hands the file to a thread of its own: the first text at once, the texts of the next
// gap gathered to their last, a text like the last one not at all; a flush or its end writes
// what is pending.
TEST_F(AwayStoreTest, TheWriterWritesTheLastTextOncePerGap) {
    const auto read = [this] {
        QFile file(store.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    {
        // With a gap of an hour no gap ends during the test, so a second write can come just from
        // a flush or the writer's end.
        AwayWriter writer(store, std::chrono::hours(1));
        writer.write("Uhr away periods 2\ndate 2026-12-22\n");
        EXPECT_TRUE(writer.flush().ok);
        EXPECT_EQ(writer.writes(), 1);
        // A thousand texts arrive within the gap. The flush below writes the last one, "start
        // 999", and the count goes from 1 to 2.
        for (int i = 0; i < 1000; ++i) {
            writer.write("Uhr away periods 2\ndate 2026-12-22\nstart " + std::to_string(i) + "\n");
        }
        EXPECT_EQ(writer.writes(), 1) << "the gap is not over";
        EXPECT_TRUE(writer.flush().ok);
        EXPECT_EQ(writer.writes(), 2);
        EXPECT_EQ(read(), "Uhr away periods 2\ndate 2026-12-22\nstart 999\n");
        writer.write("Uhr away periods 2\ndate 2026-12-22\nstart 999\n");
        EXPECT_TRUE(writer.flush().ok);
        EXPECT_EQ(writer.writes(), 2) << "nothing changed";
        // Left pending on purpose: the writer's destructor has to store it, so the file is read
        // after this block.
        writer.write(ALunch().toText());
    }
    EXPECT_EQ(read(), ALunch().toText()) << "the end writes what is pending";
    EXPECT_EQ(store.load().toText(), ALunch().toText());
}

TEST_F(AwayStoreTest, TheWriterTellsAFileThatCannotBeWritten) {
    ASSERT_TRUE(QDir().mkpath(store.path())); // a folder in the file's place
    AwayWriter writer(store);
    // The obstacle is already there, but without a text to write a flush has nothing that could
    // fail.
    EXPECT_TRUE(writer.flush().ok) << "nothing to write yet";
    writer.write(ALunch().toText());
    const WriteResult result = writer.flush();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
}

} // namespace
} // namespace uhr
