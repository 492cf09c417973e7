#include "platform/blocking_worker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace uhr {

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

struct Job {
    std::string key;
    std::string folder;
    std::function<void()> run;
};

} // namespace

// One thread and the jobs that wait for it. Its folder is the one of the job it runs now: a job
// that waited behind another folder's and hangs holds no longer that folder's later work.
struct BlockingWorker::Queue {
    std::string folder;
    std::deque<Job> jobs;
};

struct BlockingWorker::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::list<std::shared_ptr<Queue>> queues; // one per running thread
    std::size_t mostThreads = 4;
    std::function<void()> freed;
    int freeing = 0; // threads that ended their jobs and run freed still
    bool stopped = false;
};

BlockingWorker::BlockingWorker(std::size_t mostThreads) : state_(std::make_shared<State>()) {
    state_->mostThreads = std::max<std::size_t>(mostThreads, 1);
}

BlockingWorker::~BlockingWorker() {
    const std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    for (const auto& queue : state_->queues) {
        queue->jobs.clear();
    }
    state_->freed = nullptr;
    state_->changed.notify_all();
}

bool BlockingWorker::SameOrUnder(const std::string& folder, const std::string& other) {
    if (folder.size() < other.size() || folder.compare(0, other.size(), other) != 0) {
        return false;
    }
    if (folder.size() == other.size()) {
        return true;
    }
    // The empty text names no folder, so nothing lies under it.
    return !other.empty() && (IsSeparator(other.back()) || IsSeparator(folder[other.size()]));
}

void BlockingWorker::setFreed(std::function<void()> freed) {
    const std::lock_guard lock(state_->mutex);
    state_->freed = std::move(freed);
}

std::size_t BlockingWorker::held() const {
    const std::lock_guard lock(state_->mutex);
    return state_->queues.size();
}

BlockingWorker::Posted BlockingWorker::post(const std::string& folder, const std::string& key,
                                            std::function<void()> job) {
    const std::lock_guard lock(state_->mutex);
    // The most particular folder that covers this one: "/" may run at the same time as a share.
    std::shared_ptr<Queue> target;
    for (const auto& queue : state_->queues) {
        if (SameOrUnder(folder, queue->folder) &&
            (target == nullptr || queue->folder.size() > target->folder.size())) {
            target = queue;
        }
    }
    // A waiting job of the key is replaced: in place when it waits in the same queue.
    bool replaced = false;
    for (const auto& queue : state_->queues) {
        auto& jobs = queue->jobs;
        for (auto waiting = jobs.begin(); waiting != jobs.end();) {
            if (waiting->key != key) {
                ++waiting;
            } else if (queue == target && !replaced) {
                *waiting = {key, folder, std::move(job)};
                replaced = true;
                ++waiting;
            } else {
                waiting = jobs.erase(waiting);
            }
        }
    }
    if (replaced) {
        return Posted::Taken;
    }
    if (target != nullptr) {
        target->jobs.push_back({key, folder, std::move(job)});
        state_->changed.notify_all();
        return Posted::Taken;
    }
    if (state_->queues.size() >= state_->mostThreads) {
        return Posted::Full;
    }
    auto queue = std::make_shared<Queue>();
    queue->folder = folder;
    queue->jobs.push_back({key, folder, std::move(job)});
    try {
        std::thread([state = state_, queue] { run(state, queue); }).detach();
    } catch (const std::system_error&) {
        return Posted::NoThread; // the caller answers without the job
    }
    state_->queues.push_back(queue);
    return Posted::Taken;
}

bool BlockingWorker::waitIdle(int milliseconds) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] {
        return state_->queues.empty() && state_->freeing == 0;
    });
}

void BlockingWorker::run(const std::shared_ptr<State>& state, const std::shared_ptr<Queue>& queue) {
    std::unique_lock lock(state->mutex);
    while (!state->stopped && !queue->jobs.empty()) {
        std::function<void()> job = std::move(queue->jobs.front().run);
        queue->folder = std::move(queue->jobs.front().folder);
        queue->jobs.pop_front();
        lock.unlock();
        try {
            job();
        } catch (...) {
            // A failing job ends itself, not the worker nor the program.
        }
        job = nullptr;
        lock.lock();
    }
    state->queues.remove(queue);
    std::function<void()> freed = state->stopped ? nullptr : state->freed;
    ++state->freeing;
    lock.unlock();
    if (freed) {
        try {
            freed();
        } catch (...) {
            // A failing report of the free thread ends itself.
        }
        freed = nullptr;
    }
    lock.lock();
    --state->freeing;
    state->changed.notify_all();
}

} // namespace uhr
