#pragma once

#include <QObject>
#include <QThread>

#include <functional>

namespace uhr {

// A thread of its own for everything that talks to a message bus. Connecting says Hello and
// waits for the answer (libdbus waits without end for a bus that accepts and never answers, or
// one that is stopped), subscribing to a well-known name asks for its owner and waits: such a
// wait holds this thread, and Qt's bus machinery with it, never the window's thread.
class BusThread {
public:
    BusThread();
    // Waits a little for the thread to end; one still held by a bus is left running.
    ~BusThread();
    BusThread(const BusThread&) = delete;
    BusThread& operator=(const BusThread&) = delete;

    // Moves object to the bus thread, where it is deleted when the thread ends. Call it before
    // anything reaches the object from the bus thread.
    void adopt(QObject* object);

    // True once a bus thread was left running at its end: Qt's bus machinery waits for that
    // thread at the program's exit, so the program ends without running its exit handlers.
    [[nodiscard]] static bool anyLeftRunning();

private:
    QThread* thread_;
};

// Declared right after the application object: when everything declared after it has ended
// and a bus thread was left running, ends the program with exitCode before the application's
// and Qt's exit handlers, which would wait for that thread without end. What the program stores
// is stored by then.
class EndPastAHeldBus {
public:
    EndPastAHeldBus() = default;
    ~EndPastAHeldBus();
    EndPastAHeldBus(const EndPastAHeldBus&) = delete;
    EndPastAHeldBus& operator=(const EndPastAHeldBus&) = delete;

    int exitCode = 0;
};

// Runs job on receiver's thread, unless receiver is gone by then.
void PostTo(QObject* receiver, std::function<void()> job);

} // namespace uhr
