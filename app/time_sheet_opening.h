#pragma once

#include <QObject>

#include <functional>

namespace uhr {

// When the clock's request to open the time sheet is carried out. While the clock is still
// loading (its start-up option) once the event loop runs, so the clock is on the screen before
// the sheet's slower load; once the clock is loaded at once, so that what the clock does after
// asking (the alarm's reset to "Wecker") follows the sheet's load, which sets the alarm box.
class TimeSheetOpening {
public:
    explicit TimeSheetOpening(std::function<void()> open);

    // For the clock's showWorkTime.
    void request();
    // The clock's load is over: requests from now on open the sheet at once.
    void clockLoaded() { clockLoaded_ = true; }

private:
    std::function<void()> open_;
    bool clockLoaded_ = false;
    QObject deferred_; // a deferred opening ends with this object
};

} // namespace uhr
