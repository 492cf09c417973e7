#include "platform/bus_thread.h"

#include <QDeadlineTimer>
#include <QMetaObject>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace uhr {

namespace {

// Enough for a bus that answers late; a bus that never answers holds the thread for good.
constexpr int EndWaitMs = 2000;

std::atomic<bool> leftRunning{false};

// The threads left to a bus, kept where they can be found: they are no leak, only not ended.
std::vector<QThread*>& LeftToTheBus() {
    static auto* threads = new std::vector<QThread*>;
    return *threads;
}

} // namespace

BusThread::BusThread() : thread_(new QThread) {
    thread_->setObjectName(QStringLiteral("bus"));
    thread_->start();
}

BusThread::~BusThread() {
    thread_->quit();
    if (thread_->wait(QDeadlineTimer(EndWaitMs))) {
        delete thread_;
    } else {
        // Deleting a running QThread aborts the program: it is left to the bus, and so are the
        // objects it holds, which end with it should the bus ever answer.
        LeftToTheBus().push_back(thread_);
        leftRunning = true;
    }
}

void BusThread::adopt(QObject* object) {
    object->moveToThread(thread_);
    // Deleted on its own thread, after the last job.
    QObject::connect(thread_, &QThread::finished, object, &QObject::deleteLater);
}

bool BusThread::anyLeftRunning() {
    return leftRunning;
}

EndPastAHeldBus::~EndPastAHeldBus() {
    if (BusThread::anyLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
}

void PostTo(QObject* receiver, std::function<void()> job) {
    QMetaObject::invokeMethod(receiver, std::move(job), Qt::QueuedConnection);
}

} // namespace uhr
