#pragma once

#include "core/away_periods.h"
#include "core/unfiled_days.h"
#include "platform/desktop_notifications.h"
#include "platform/services.h"
#include "settings/away_store.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

namespace uhr {

class AwayWatch;

// Notes the day's periods away from the computer (the screen locked, the computer asleep, the
// program ended and started again) in their file, and when one worth a break ends, offers it
// through a desktop notification of its own that stays until it is answered. An offer taken
// gives the time sheet the minutes of all periods of the day taken over. Also knows the first
// moment at the computer. Notes too the first and last moment of each weekday of the week at the
// computer, and at the first moment of a later day offers each day "calc" did not file, once per
// start, in a notification of its own; taken, the time sheet files it.
class AwayTracker : public QObject, public AwayNotes, public UnfiledDayNotes {
    Q_OBJECT
public:
    // What the tracker hands the time sheet.
    struct TimeSheet {
        std::function<void(int minutes)> takeBreak;
        // A text for the help line.
        std::function<void(const QString& text)> tell;
    };
    // What the tracker needs of the time sheet for the days not filed.
    struct DaySheet {
        // The break and the target as the sheet holds them now.
        std::function<DayTexts()> texts;
        // Files the day the user forgot, as "calc" would have.
        std::function<void(const UnfiledDay& day)> fileDay;
    };

    AwayTracker(Services& services, DesktopNotifications& notifications, TimeSheet sheet,
                QObject* parent = nullptr);

    void listenTo(AwayWatch& watch);
    void setDaySheet(DaySheet sheet) { daySheet_ = std::move(sheet); }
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

    DayNote note(int weekday) override;
    void calcFiled(QDate loadDay) override;
    void dayFiled(int weekday) override;

    [[nodiscard]] const UnfiledWeek& week() const { return week_; }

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

    // An offer of a forgotten day: the day by its date, and its notice.
    struct DayOffer {
        std::chrono::sys_days day;
        int weekday = 0;
        NoticeId notice = 0;
    };

    [[nodiscard]] Moment now() const;
    [[nodiscard]] std::optional<int> switchedOnToday(const Moment& now) const;
    // After a report of the lockers or the sleep: the week hears when a time away began and
    // ended (back at the computer, when the days not filed are offered), and of a wake-up.
    void reported(bool wasAway, const Moment& moment, const std::optional<AwayPeriod>& ended,
                  bool wokeUp);
    void note(const std::optional<AwayPeriod>& ended);
    [[nodiscard]] std::string stateText() const;
    // The days not filed and not offered since the start.
    void offerUnfiledDays();
    void dayOfferTaken(NoticeId notice);
    void closeDayOffers(const std::function<bool(const DayOffer&)>& which);
    void offer(const AwayPeriod& period);
    void offerTaken(NoticeId notice);
    // An offer kept on the screen until answered, with its one action; taken gets its notice.
    NoticeId showOffer(const QString& summary, const QString& body, const QString& key,
                       const QString& label, std::function<void(NoticeId)> taken);
    // Takes the period; the minutes of the day's periods taken, when that added its own.
    std::optional<int> take(const AwayPeriod& period, const Moment& now);
    void closeOffersOf(const AwayPeriod& period);

    Services& services_;
    DesktopNotifications& notifications_;
    TimeSheet sheet_;
    AwayWriter writer_;
    AwayDay day_;
    std::vector<Offer> offers_;
    DaySheet daySheet_;
    UnfiledWeek week_;
    std::vector<DayOffer> dayOffers_;
    std::vector<std::chrono::sys_days> offeredDays_; // since the start
    QTimer dayCheck_;
};

} // namespace uhr
