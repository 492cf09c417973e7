#pragma once

#include "tests/support/desktop_exec.h"
#include "tests/support/ordinary_user.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <sys/types.h>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace uhr::soak {

// How long the runs are: the short ones of `make test`, or the long ones of `make soak`
// (UHR_SOAK=long). UHR_SOAK_SEED replays the random moments of an earlier run.
struct Scale {
    bool longRun = false;
    int kills = 20;
    int days = 1; // simulated days of a week run beyond the day of its event
    std::uint64_t seed = 0;
};
[[nodiscard]] const Scale& scale();

// A random source from the run's seed, different for every caller name.
[[nodiscard]] std::mt19937_64 randomFor(const std::string& name);

// The helper program's path, and a run of it whose stdout lines the test reads.
[[nodiscard]] QString helperPath();
class HelperRun {
public:
    // Starts `program args`; the program's stdout comes to this object.
    HelperRun(const QString& program, const QStringList& args);
    ~HelperRun();
    HelperRun(const HelperRun&) = delete;
    HelperRun& operator=(const HelperRun&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0; }
    // The next line, waiting for it up to the given milliseconds; nothing at the end or then.
    std::optional<std::string> nextLine(int waitMilliseconds);
    // Kills the program with SIGKILL and waits for its end.
    void kill();
    // Waits for the program's end; its exit status.
    int wait();
    // Every line up to the end of the output (after kill or wait).
    std::vector<std::string> remainingLines();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
    bool ended_ = false;
};

// The resident memory of this process in bytes.
[[nodiscard]] std::int64_t residentBytes();

// True in a build with AddressSanitizer, whose quarantine keeps freed memory resident.
[[nodiscard]] bool addressSanitizerBuild();

// Collects every Qt warning, critical and fatal message while it lives.
class QtWarnings {
public:
    QtWarnings();
    ~QtWarnings();
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    [[nodiscard]] QStringList messages() const;
};

// Files and folders below a folder, as paths relative to it, sorted.
[[nodiscard]] QStringList treeBelow(const QString& folder);

// Lets the folder's owner, group and everyone read and enter it (the temporary folders are
// private to root, and some tests act as an ordinary user).
void openToEveryone(const QString& folder);

using test::AsOrdinaryUser;
using test::execArguments;

} // namespace uhr::soak
