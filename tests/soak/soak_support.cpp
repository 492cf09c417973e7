/*
 * Runs a helper program as a child process and reads its stdout line by line through a pipe, with
 * a deadline, until the child ends or is killed. Bytes read but not yet handed out stay in a
 * buffer shared by the reading methods. Beside this it collects Qt's warnings through a
 * process-wide message handler, and gives tests their run length, random seed, memory use and
 * folder listings.
 */
#include "tests/soak/soak_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace uhr::soak {

namespace {

// Guards the list below, since Qt may call the message handler from any thread.
QMutex warningsMutex;
QStringList* collected = nullptr;
QtMessageHandler previousHandler = nullptr;

// The offscreen platform the tests run on has no window masks and no stacking; it says so on
// every call. That is the test platform's limit, not the program's.
bool offscreenLimit(const QString& message) {
    return message.startsWith(QLatin1String("This plugin does not support "));
}

// Stores warnings and worse, but passes every message on to the earlier handler, including those
// it does not store.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && !offscreenLimit(message)) {
        const QMutexLocker lock(&warningsMutex);
        if (collected != nullptr) {
            collected->append(QStringLiteral("%1: %2").arg(
                QLatin1String(context.category ? context.category : "default"), message));
        }
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

} // namespace

// The environment is read once, at the first call; later changes to it have no effect.
const Scale& scale() {
    static const Scale chosen = [] {
        Scale s;
        s.longRun = qgetenv("UHR_SOAK") == "long";
        if (s.longRun) {
            s.kills = 200;
            s.days = 7;
        }
        // An unset, empty or non-numeric variable leaves ok false; an explicit 0 is a valid seed.
        bool ok = false;
        s.seed = qEnvironmentVariable("UHR_SOAK_SEED").toULongLong(&ok);
        if (!ok) {
            s.seed = 20270328; // the same moments every run unless told otherwise
        }
        std::cout << "soak: " << (s.longRun ? "long" : "short") << " run, UHR_SOAK_SEED=" << s.seed
                  << '\n';
        return s;
    }();
    return chosen;
}

// Mixing in the name gives each test its own sequence, whatever other tests ran before it.
std::mt19937_64 randomFor(const std::string& name) {
    return std::mt19937_64(scale().seed ^ std::hash<std::string>{}(name));
}

QString helperPath() {
    return QStringLiteral(SOAK_HELPER);
}

HelperRun::HelperRun(const QString& program, const QStringList& args) {
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of other children. A stray copy of the write end would
    // hold back the end of file. The copy made on stdout below does not carry the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return;
    }
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> encoded{path};
    for (const QString& arg : args) {
        encoded.push_back(QFile::encodeName(arg));
    }
    // These pointers lead into the arrays in encoded, which must stay unchanged until the spawn
    // call returns.
    std::vector<char*> argv;
    for (QByteArray& arg : encoded) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int failed =
        ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // With the write end closed in this process, reading can meet end of file once the child is
    // gone.
    output_ = pipeEnds[0];
    if (failed == 0) {
        pid_ = pid;
    }
}

HelperRun::~HelperRun() {
    if (pid_ > 0 && !ended_) {
        kill();
    }
    if (output_ >= 0) {
        ::close(output_);
    }
}

// Serves buffered lines before reading more: after a chunk "4\n5\n6" it returns 4, then 5, and
// keeps 6 until its line end arrives. Nothing is returned at the deadline, at end of file or on a
// read error.
std::optional<std::string> HelperRun::nextLine(int waitMilliseconds) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        if (output_ < 0 || left <= 0) {
            return std::nullopt;
        }
        pollfd ready{output_, POLLIN, 0};
        // A timeout or an interrupting signal goes back to the top, where the time left is worked
        // out afresh.
        if (::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char chunk[4096];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got <= 0) {
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

void HelperRun::kill() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

// Blocks until the child ends and returns the raw waitpid status, to be taken apart with WIFEXITED
// and its kin. The child is reaped only once, so a later call, also one after kill(), returns 0.
int HelperRun::wait() {
    int status = 0;
    if (pid_ > 0 && !ended_) {
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        ended_ = true;
    }
    return status;
}

// Waits up to ten seconds for each line, so the child should have ended or be about to.
std::vector<std::string> HelperRun::remainingLines() {
    std::vector<std::string> lines;
    while (std::optional<std::string> line = nextLine(10000)) {
        lines.push_back(*line);
    }
    if (!buffer_.empty()) {
        lines.push_back(buffer_); // a line the program was killed in the middle of
        buffer_.clear();
    }
    return lines;
}

std::int64_t residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // The second field counts resident pages: 2500 pages of 4096 bytes give 10240000.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// GCC defines the macro, Clang answers __has_feature. That test is nested because a compiler
// without it could not parse the call.
bool addressSanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Only one object may exist at a time, as the list and the earlier handler are globals.
QtWarnings::QtWarnings() {
    const QMutexLocker lock(&warningsMutex);
    collected = new QStringList;
    previousHandler = qInstallMessageHandler(collect);
}

QtWarnings::~QtWarnings() {
    // The handler goes first, then the list. A thread still inside collect finds a null pointer
    // once it gets the lock.
    qInstallMessageHandler(previousHandler);
    const QMutexLocker lock(&warningsMutex);
    delete collected;
    collected = nullptr;
}

QStringList QtWarnings::messages() const {
    const QMutexLocker lock(&warningsMutex);
    return collected != nullptr ? *collected : QStringList();
}

// Relative, sorted paths let listings of different folders be compared; the iterator itself
// promises no order.
QStringList treeBelow(const QString& folder) {
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        paths << base.relativeFilePath(it.next());
    }
    paths.sort();
    return paths;
}

// Sets mode 0755 on the folder itself, not on what it contains.
void openToEveryone(const QString& folder) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther);
}

} // namespace uhr::soak
