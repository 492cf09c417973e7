#pragma once

#include "core/away_periods.h"
#include "settings/away_store.h"
#include "platform/services.h"

#include <QObject>

#include <functional>

namespace uhr {

class AwayWatch;
class DesktopNotifications;

// Notes the day's periods away from the computer (the screen locked, the computer asleep, the
// program ended and started again) in their file, and when one of at least 15 minutes ends,
// offers it as break through a desktop notification. The offer taken, takeBreak gets the
// minutes of all periods of the day taken over. Also knows the first moment at the computer.
class AwayTracker : public QObject, public AwayNotes {
    Q_OBJECT
public:
    AwayTracker(Services& services, DesktopNotifications& notifications,
                std::function<void(int minutes)> takeBreak, QObject* parent = nullptr);

    void listenTo(AwayWatch& watch);
    // Reads the day's notes and ends the period the program's own end began.
    void programStarted();
    // The unload: the end begins a period that the next start today ends.
    void programEnding();
    void lockChanged(bool locked);
    void sleepChanged(bool asleep);

    std::optional<Arrival> arrival() override;
    void clear() override;

    [[nodiscard]] const AwayDay& day() const { return day_; }

signals:
    // A report was noted (and stored).
    void noted();

private:
    [[nodiscard]] Moment now() const;
    void note(const std::optional<AwayPeriod>& ended);
    void offer(const AwayPeriod& period);
    void take(const AwayPeriod& period);

    Services& services_;
    DesktopNotifications& notifications_;
    std::function<void(int)> takeBreak_;
    AwayStore store_;
    AwayDay day_;
};

} // namespace uhr
