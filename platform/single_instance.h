#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace uhr {

// One program per user and display. The first start listens on a local socket; a later start
// finds it there, asks it to show itself and ends. A lock beside the socket keeps two starts at
// the same moment from both becoming the first; the socket of a program that died is taken over.
// Where the lock cannot be had (something else planted at its name), the start claims the
// socket's name at once instead and removes no socket it did not make.
// The socket's folder is checked before every use: it must still be this user's own, mode 0700,
// and no link.
class SingleInstance {
public:
    // What a caller may send and for how long the program listens to it: one short line, within
    // a second. More open connections than MaxConnections wait until one is done.
    static constexpr int RequestDeadlineMilliseconds = 1000;
    static constexpr int MaxRequestBytes = 64;
    static constexpr int MaxConnections = 8;

    // socketPath: in a folder only this user can enter (InstanceSocketPath). Empty: no place
    // was found, so every start runs. ownFolder: the folder was made for this program alone
    // (PrivateSocketPath), and goes with it.
    explicit SingleInstance(QString socketPath, bool ownFolder = false);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the program to run: it holds the lock until listen(), and then runs show
    // on every later start. False when another one runs and was asked to show itself.
    bool becomeTheOne(std::function<void()> show);
    // Listens for later starts (once the windows are up: a later start waits for the lock
    // meanwhile) and lets go of the lock.
    void listen();
    // Open connections of callers just now (for the tests of the limits).
    [[nodiscard]] int openConnections() const;

    class Server;

private:
    void unlock();

    QString socketPath_;
    int lockFd_ = -1;
    bool locked_ = false;
    bool ownFolder_ = false;
    std::unique_ptr<Server> server_;
    std::function<void()> show_;
};

// Where the program of this user on this display listens: "uhr-<display>.socket" (the display
// as XDisplayIdentity names it, every character but letters and digits an "_") in the first usable
// of runtimeFolder ($XDG_RUNTIME_DIR) and <temporaryFolder>/uhr-<uid>, which is made when missing.
// A folder is usable when it is this user's own, mode 0700 and no link, and the socket's path
// fits a socket address. Empty when none is: the program then runs without a socket.
[[nodiscard]] QString InstanceSocketPath(const QString& runtimeFolder, const QString& display,
                                         const QString& temporaryFolder);
// The same from the environment: XDG_RUNTIME_DIR, DISPLAY (else WAYLAND_DISPLAY) and the
// temporary folder (TemporaryFolder).
[[nodiscard]] QString InstanceSocketPath();
// The display the socket is named for: DISPLAY, else WAYLAND_DISPLAY, else "default".
[[nodiscard]] QString InstanceDisplay();
// TMPDIR where it is an absolute path, else /tmp.
[[nodiscard]] QString TemporaryFolder();

// Where <temporaryFolder>/uhr-<uid> cannot be used (someone else made it, or a link, a file, a
// folder others may enter is there): a folder of this program's own, made new under
// temporaryFolder ("uhr-<uid>-XXXXXX", mode 0700), and the socket's path in it. Empty when none
// can be made.
[[nodiscard]] QString PrivateSocketPath(const QString& temporaryFolder, const QString& display);

// Asks the program that listens at the path to show itself: true when one listens there (and
// answered, or is too busy to).
[[nodiscard]] bool AskToShow(const QString& socketPath);

// True when path is a folder of this user with mode 0700, not a link.
[[nodiscard]] bool IsPrivateFolder(const QString& path);

} // namespace uhr
