#pragma once

#include <functional>
#include <memory>
#include <string>

namespace uhr {

// One thread for work that may block for a long time or for ever (a network folder that stops
// answering), so that the user-interface thread never waits for it and a hang holds this one
// thread, not one per request. Jobs run one after another in the order posted; a job posted
// under a key replaces a job of that key that is still waiting, so only the newest runs.
class BlockingWorker {
public:
    BlockingWorker();
    // Takes no more jobs and drops those still waiting; a running job is left to end on its own
    // thread.
    ~BlockingWorker();
    BlockingWorker(const BlockingWorker&) = delete;
    BlockingWorker& operator=(const BlockingWorker&) = delete;

    // False when the job cannot run: the thread could not be started (a process limit).
    bool post(const std::string& key, std::function<void()> job);

    // Waits until no job runs or waits, at most the time given; true when that is so.
    bool waitIdle(int milliseconds);

private:
    struct State;
    // The thread holds the state with it, so a job that outlives the worker finds it still there.
    static void run(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state_;
};

} // namespace uhr
