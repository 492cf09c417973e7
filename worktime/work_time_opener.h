#pragma once

#include <QPointer>

namespace uhr {

class ClockLink;
class SettingsStore;
struct DayTexts;
struct UnfiledDay;
class frmZeit;
struct Services;

// Opens the working-time window for the clock: the first time it is created, loaded and shown;
// while it is open a further opening only brings it to the front. The window deletes itself
// when it closes, after its unload has stored the week.
class WorkTimeOpener {
public:
    WorkTimeOpener(Services& services, SettingsStore& settings, ClockLink& clock);
    // Closes an open window, so its week is stored. Destroy the opener before the application.
    ~WorkTimeOpener();
    WorkTimeOpener(const WorkTimeOpener&) = delete;
    WorkTimeOpener& operator=(const WorkTimeOpener&) = delete;

    // The button "Arb.Zeit", a double-click on the clock, the alarm, the start-up option.
    void show();
    // A break taken over from the times away: into the window, opened first when it is closed.
    void takeBreak(int minutes);
    // A forgotten day's offer taken: its row filed, the window opened first when it is closed.
    void fileUnfiledDay(const UnfiledDay& day);
    // The break and the target as the window holds them, or as stored while it is closed.
    [[nodiscard]] DayTexts dayTexts() const;
    // A word of the times away for the help line, in the window (opened first when closed).
    void tellHelp(const QString& text);
    // The clock closes: the window closes with it.
    void unloadIfOpen();

    // The open window, or nullptr.
    [[nodiscard]] frmZeit* window() const { return window_; }

private:
    Services& services_;
    SettingsStore& settings_;
    ClockLink& clock_;
    QPointer<frmZeit> window_;
};

} // namespace uhr
