#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

namespace uhr {

// One program per user and display. The first start listens on a local socket; a later start
// finds it there, asks it to show itself and ends. A lock beside the socket keeps two starts at
// the same moment from both becoming the first; the socket of a program that died is taken over.
class SingleInstance {
public:
    // socketPath: a path in a folder only the user can enter.
    explicit SingleInstance(QString socketPath);

    // True when this is the program to run: it holds the lock until listen(), and then runs show
    // on every later start. False when another one runs and was asked to show itself.
    bool becomeTheOne(std::function<void()> show);
    // Listens for later starts (once the windows are up: a later start waits for the lock
    // meanwhile) and lets go of the lock.
    void listen();

private:
    bool askTheOther() const;
    void answer(QLocalSocket* socket);

    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    std::function<void()> show_;
};

// Where the program of this user on this display listens.
[[nodiscard]] QString InstanceSocketPath();

} // namespace uhr
