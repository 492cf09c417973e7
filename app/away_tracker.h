#pragma once

#include "core/away_periods.h"
#include "platform/desktop_notifications.h"
#include "platform/services.h"
#include "settings/away_store.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace uhr {

class AwayWatch;

// Notes the day's periods away from the computer (the screen locked, the computer asleep, the
// program ended and started again) in their file, and when one worth a break ends, offers it
// through a desktop notification of its own that stays until it is answered. An offer taken
// gives the time sheet the minutes of all periods of the day taken over. Also knows the first
// moment at the computer.
class AwayTracker : public QObject, public AwayNotes {
    Q_OBJECT
public:
    // What the tracker hands the time sheet.
    struct TimeSheet {
        std::function<void(int minutes)> takeBreak;
        // A text for the help line.
        std::function<void(const QString& text)> tell;
    };

    AwayTracker(Services& services, DesktopNotifications& notifications, TimeSheet sheet,
                QObject* parent = nullptr);

    void listenTo(AwayWatch& watch);
    // Reads the day's notes and ends the period the program's own end left open.
    void programStarted();
    // The unload: the period away open now, or one the end begins, stays open until the next
    // start today. Writes what is pending; a file that cannot be written is named with the
    // other files the end could not save.
    void programEnding();
    void lockChanged(bool locked, const QString& source);
    void lockerGone(const QString& source);
    void sleepChanged(bool asleep);
    // The offers of a day gone by are taken off the screen (every minute, and at each report).
    void closeOffersOfOtherDays();

    std::optional<Arrival> arrival() override;
    void clear() override;
    std::vector<AwayPeriod> untakenBreaks() override;
    void takeBreaks(const std::vector<AwayPeriod>& periods) override;

    [[nodiscard]] const AwayDay& day() const { return day_; }
    [[nodiscard]] AwayWriter& writer() { return writer_; }

signals:
    // A report was noted (and handed to the file's writer).
    void noted();

private:
    struct Offer {
        AwayPeriod period;
        std::chrono::year_month_day date;
        NoticeId notice = 0;
    };

    [[nodiscard]] Moment now() const;
    void note(const std::optional<AwayPeriod>& ended);
    void offer(const AwayPeriod& period);
    void offerTaken(NoticeId notice);
    // Takes the period; the minutes of the day's periods taken, when that added its own.
    std::optional<int> take(const AwayPeriod& period, const Moment& now);
    void closeOffersOf(const AwayPeriod& period);

    Services& services_;
    DesktopNotifications& notifications_;
    TimeSheet sheet_;
    AwayWriter writer_;
    AwayDay day_;
    std::vector<Offer> offers_;
    QTimer dayCheck_;
};

} // namespace uhr
