/*
 * Runs posted jobs one at a time on a single detached thread, started by the first post(). Callers
 * and thread share a State under one mutex: post() fills the queue and run() takes from its front.
 * The destructor marks the state stopped, and the thread returns when it next looks.
 */
#include "platform/blocking_worker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace uhr {

struct BlockingWorker::State {
    std::mutex mutex;
    // Both the thread and waitIdle() wait on this, hence notify_all: notify_one could wake the
    // wrong one.
    std::condition_variable changed;
    std::deque<std::pair<std::string, std::function<void()>>> jobs;
    bool started = false;
    bool running = false;
    bool stopped = false;
};

BlockingWorker::BlockingWorker() : state_(std::make_shared<State>()) {}

BlockingWorker::~BlockingWorker() {
    const std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    state_->jobs.clear();
    state_->changed.notify_all();
}

bool BlockingWorker::post(const std::string& key, std::function<void()> job) {
    std::unique_lock lock(state_->mutex);
    if (!state_->started) {
        try {
            std::thread([state = state_] { run(state); }).detach();
        } catch (const std::system_error&) {
            return false; // no thread to be had: the caller answers without the job
        }
        state_->started = true;
    }
    // The new job takes the old one's place: with A1, B1 waiting, posting A2 leaves A2, B1.
    for (auto& waiting : state_->jobs) {
        if (waiting.first == key) {
            waiting.second = std::move(job);
            return true;
        }
    }
    state_->jobs.emplace_back(key, std::move(job));
    state_->changed.notify_all();
    return true;
}

bool BlockingWorker::waitIdle(int milliseconds) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                    [this] { return !state_->running && state_->jobs.empty(); });
}

void BlockingWorker::run(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    while (true) {
        state->changed.wait(lock, [&] { return state->stopped || !state->jobs.empty(); });
        if (state->stopped) {
            return;
        }
        std::function<void()> job = std::move(state->jobs.front().second);
        // Off the queue before it runs, so a post under the same key meanwhile is queued anew.
        state->jobs.pop_front();
        state->running = true;
        lock.unlock();
        try {
            job();
        } catch (...) {
            // A failing job ends itself, not the worker nor the program.
        }
        // Destroys the job's captures without the lock, so a destructor that calls post() cannot
        // deadlock.
        job = nullptr;
        lock.lock();
        state->running = false;
        state->changed.notify_all();
    }
}

} // namespace uhr
