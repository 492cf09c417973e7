#pragma once

#include "core/away_periods.h"
#include "core/away_state.h"
#include "platform/file_replace.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace uhr {

// The day's periods away in a small file of their own, "<state folder>/uhr/away-periods",
// never in the settings: it is the program's note to itself, not a setting of the user's.
class AwayStore {
public:
    explicit AwayStore(const QString& stateFolder);

    [[nodiscard]] const QString& path() const { return path_; }
    // A file that is missing, not ours, too large or not readable reads as an empty day; the
    // next save replaces it.
    [[nodiscard]] AwayDay load() const;
    // The day and the week's days at the computer, read the same way (forms 1 and 2 have no week).
    [[nodiscard]] AwayState loadState() const;
    // Replaces the file whole, or leaves it as it was.
    [[nodiscard]] WriteResult save(const AwayDay& day) const;
    [[nodiscard]] WriteResult save(const std::string& text) const;

private:
    QString path_;
};

// Writes the day's file on a thread of its own, so a flood of reports (or a slow disk) never
// holds the window: at most once per gap, the last text handed over wins.
class AwayWriter {
public:
    explicit AwayWriter(AwayStore store,
                        std::chrono::milliseconds gap = std::chrono::milliseconds(1000));
    // Writes what is pending first.
    ~AwayWriter();
    AwayWriter(const AwayWriter&) = delete;
    AwayWriter& operator=(const AwayWriter&) = delete;

    // Returns at once; the same text as the last one handed over writes nothing.
    void write(const std::string& text);
    // Waits until what is pending is written; the result of the last write (ok when none was
    // needed).
    WriteResult flush();
    // How many times the file was written.
    [[nodiscard]] int writes() const;
    [[nodiscard]] const AwayStore& store() const { return store_; }

private:
    void run();

    const AwayStore store_;
    const std::chrono::milliseconds gap_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> pending_;
    std::string lastHanded_;
    bool writing_ = false;
    bool hurry_ = false; // a flush waits: no gap
    bool ending_ = false;
    int writes_ = 0;
    WriteResult last_{true, {}};
    std::thread thread_;
};

} // namespace uhr
