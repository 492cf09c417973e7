#include "platform/blocking_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace uhr {
namespace {

// A job that throws ends itself, not the worker: the next job runs.
TEST(BlockingWorker, AThrowingJobLeavesTheWorkerRunning) {
    BlockingWorker worker;
    std::atomic<int> ran{0};
    ASSERT_TRUE(worker.post("a", [] { throw std::runtime_error("kaputt"); }));
    ASSERT_TRUE(worker.post("b", [&ran] { ++ran; }));
    ASSERT_TRUE(worker.waitIdle(10000));
    EXPECT_EQ(ran.load(), 1);
}

// Jobs of other keys keep their order; a waiting job of the same key is replaced by the newer.
TEST(BlockingWorker, AWaitingJobOfTheSameKeyIsReplaced) {
    BlockingWorker worker;
    std::atomic<bool> go{false};
    std::vector<std::string> order; // written by the worker only, read once it is idle
    ASSERT_TRUE(worker.post("hold", [&go] {
        while (!go.load()) {
        }
    }));
    ASSERT_TRUE(worker.post("test", [&order] { order.push_back("test 1"); }));
    ASSERT_TRUE(worker.post("export", [&order] { order.push_back("export"); }));
    ASSERT_TRUE(worker.post("test", [&order] { order.push_back("test 2"); }));
    go = true;
    ASSERT_TRUE(worker.waitIdle(10000));
    EXPECT_EQ(order, (std::vector<std::string>{"test 2", "export"}));
}

} // namespace
} // namespace uhr
