#include "platform/blocking_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace uhr {
namespace {

using Posted = BlockingWorker::Posted;

// A folder that does not answer until it is opened, as a hung share; counts who waits on it.
class Gate {
public:
    ~Gate() { open(); }
    void wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool waitFor(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};

// A job that throws ends itself, not the worker: the next job runs.
TEST(BlockingWorker, AThrowingJobLeavesTheWorkerRunning) {
    BlockingWorker worker;
    std::atomic<int> ran{0};
    ASSERT_EQ(worker.post("/a/", "a", [] { throw std::runtime_error("kaputt"); }), Posted::Taken);
    ASSERT_EQ(worker.post("/a/", "b", [&ran] { ++ran; }), Posted::Taken);
    ASSERT_TRUE(worker.waitIdle(10000));
    EXPECT_EQ(ran.load(), 1);
}

// Jobs of other keys keep their order; a waiting job of the same key is replaced by the newer,
// also when it waits behind another folder.
TEST(BlockingWorker, AWaitingJobOfTheSameKeyIsReplaced) {
    BlockingWorker worker;
    Gate gate;
    Gate other;
    std::mutex mutex;
    std::vector<std::string> order;
    auto note = [&](const char* what) {
        return [&, what] {
            const std::lock_guard lock(mutex);
            order.emplace_back(what);
        };
    };
    ASSERT_EQ(worker.post("/share/", "hold", [&gate] { gate.wait(); }), Posted::Taken);
    ASSERT_EQ(worker.post("/other/", "hold 2", [&other] { other.wait(); }), Posted::Taken);
    ASSERT_EQ(worker.post("/share/a", "test", note("test 1")), Posted::Taken);
    ASSERT_EQ(worker.post("/share/", "export", note("export")), Posted::Taken);
    ASSERT_EQ(worker.post("/share/ab", "test", note("test 2")), Posted::Taken);
    ASSERT_EQ(worker.post("/other/x", "hold 2", note("other 1")), Posted::Taken);
    ASSERT_EQ(worker.post("/share/abc", "hold 2", note("other 2")), Posted::Taken);
    gate.open();
    other.open();
    ASSERT_TRUE(worker.waitIdle(10000));
    EXPECT_EQ(order, (std::vector<std::string>{"test 2", "export", "other 2"}));
}

// A hung folder holds one thread: the work of its subfolders waits behind it, another folder's
// runs at once on a thread of its own, and once four are held a fifth folder gets none until one
// ends; the thread count falls back as they end.
TEST(BlockingWorker, OneThreadPerHungFolderAtMostFour) {
    BlockingWorker worker(4);
    std::atomic<int> freed{0};
    worker.setFreed([&freed] { ++freed; });
    Gate hung;
    ASSERT_EQ(worker.post("/mnt/share/", "test", [&hung] { hung.wait(); }), Posted::Taken);
    ASSERT_TRUE(hung.waitFor(1));
    for (const char* under : {"/mnt/share/a", "/mnt/share/ab", "/mnt/share/ab/c/"}) {
        ASSERT_EQ(worker.post(under, "test", [&hung] { hung.wait(); }), Posted::Taken);
    }
    EXPECT_EQ(worker.held(), 1U) << "a path typed under the hung folder took a thread";

    std::atomic<bool> healthy{false};
    ASSERT_EQ(worker.post("/home/", "test", [&healthy] { healthy = true; }), Posted::Taken);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!healthy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(healthy) << "another folder waited behind the hung one";

    Gate more;
    // "/mnt/share2" is no folder under "/mnt/share".
    for (const char* folder : {"/mnt/share2", "/srv/a/", "/srv/b/"}) {
        ASSERT_EQ(worker.post(folder, std::string("job ") + folder, [&more] { more.wait(); }),
                  Posted::Taken);
    }
    ASSERT_TRUE(more.waitFor(3));
    EXPECT_EQ(worker.held(), 4U);
    EXPECT_EQ(worker.post("/srv/c/", "fifth", [] {}), Posted::Full);
    EXPECT_EQ(worker.post("/srv/a/b", "under a held one", [] {}), Posted::Taken);

    more.open();
    hung.open();
    ASSERT_TRUE(worker.waitIdle(10000));
    EXPECT_EQ(worker.held(), 0U);
    EXPECT_GE(freed.load(), 4);
    EXPECT_EQ(worker.post("/srv/c/", "fifth", [] {}), Posted::Taken);
    ASSERT_TRUE(worker.waitIdle(10000));
}

// A job that waited behind a quick folder's work and then hangs holds that thread as its own
// folder's: the next folder under the quick one gets a thread of its own, and one typed under
// the hung folder waits behind it.
TEST(BlockingWorker, AThreadBelongsToTheFolderItRunsNow) {
    BlockingWorker worker;
    Gate root;
    Gate share;
    ASSERT_EQ(worker.post("/", "root", [&root] { root.wait(); }), Posted::Taken);
    ASSERT_TRUE(root.waitFor(1));
    ASSERT_EQ(worker.post("/mnt/share/", "share", [&share] { share.wait(); }), Posted::Taken);
    EXPECT_EQ(worker.held(), 1U) << "the share did not wait behind the folder above it";
    root.open();
    ASSERT_TRUE(share.waitFor(1));
    std::atomic<bool> home{false};
    ASSERT_EQ(worker.post("/home/", "home", [&home] { home = true; }), Posted::Taken);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!home && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(home) << "/home/ waited behind the hung share";
    ASSERT_EQ(worker.post("/mnt/share/a", "under", [] {}), Posted::Taken);
    EXPECT_EQ(worker.held(), 1U) << "a path under the hung share took a thread";
    share.open();
    ASSERT_TRUE(worker.waitIdle(10000));
}

TEST(BlockingWorker, SameOrUnder) {
    const struct {
        const char* folder;
        const char* other;
        bool under;
    } rows[] = {
        {"/a/b", "/a/b", true},   {"/a/b/", "/a/b", true}, {"/a/b/c", "/a/b/", true},
        {"/a/bc", "/a/b", false}, {"/a/", "/a/b/", false}, {"/x/a/b", "/a/b", false},
        {"", "", true},           {"/a", "", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(BlockingWorker::SameOrUnder(row.folder, row.other), row.under)
            << row.folder << " under " << row.other;
    }
}

} // namespace
} // namespace uhr
