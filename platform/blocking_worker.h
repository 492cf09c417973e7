#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace uhr {

// Threads for work that may block for a long time or for ever (a network folder that stops
// answering), so that the user-interface thread never waits for it: one thread per folder, so
// that a folder that hangs holds its own thread and another folder's work never queues behind
// it. A folder at or under one whose work runs now joins that one's queue: a path typed under a
// hung share holds that one thread, not one per keystroke. The jobs of a folder run one after
// another in the order posted; a job posted under a key replaces a job of that key that is still
// waiting, in any folder's queue, so only the newest runs. A thread ends with its folder's last
// job; at most mostThreads run at once.
class BlockingWorker {
public:
    enum class Posted {
        Taken,   // the job runs or waits on its folder's thread
        Full,    // every thread is held by another folder: the job was not taken
        NoThread // no thread could be started (a process limit): the job was not taken
    };

    explicit BlockingWorker(std::size_t mostThreads = 4);
    // Takes no more jobs and drops those still waiting; a running job is left to end on its own
    // thread.
    ~BlockingWorker();
    BlockingWorker(const BlockingWorker&) = delete;
    BlockingWorker& operator=(const BlockingWorker&) = delete;

    Posted post(const std::string& folder, const std::string& key, std::function<void()> job);

    // Runs on a worker's thread each time a thread has ended, so that a job refused as Full may
    // be posted again. Set before the first post.
    void setFreed(std::function<void()> freed);

    // The threads that run now.
    [[nodiscard]] std::size_t held() const;

    // Waits until no job runs or waits and every thread has told that it ended, at most the time
    // given; true when that is so.
    bool waitIdle(int milliseconds);

    // True when folder is the other folder or lies under it.
    [[nodiscard]] static bool SameOrUnder(const std::string& folder, const std::string& other);

private:
    struct State;
    struct Queue;
    // The thread holds the state with it, so a job that outlives the worker finds it still there.
    static void run(const std::shared_ptr<State>& state, const std::shared_ptr<Queue>& queue);
    std::shared_ptr<State> state_;
};

} // namespace uhr
