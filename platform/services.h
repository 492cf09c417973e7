#pragma once

#include "core/away_periods.h"
#include "platform/unfiled_day_notes.h"

#include <QDate>
#include <QLocale>
#include <QRect>
#include <QString>
#include <QTime>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace uhr {

class SaveFailures;

// The local date and time of day, read once.
struct LocalNow {
    QDate date;
    QTime time; // with milliseconds, so the tick can wait for the next full second
    // Seconds the local time is ahead of UTC at that moment, where the clock knows it: it tells
    // apart the two readings of the hour that the change to winter time repeats. Without it the
    // world time keeps the fixed offsets.
    std::optional<int> offsetFromUtc = std::nullopt;
};

enum class MessageIcon { None, Information };
enum class Answer { Yes, No };

// Message boxes, so tests can see and answer them. Titles and texts are the program's own.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A report with one OK button.
    virtual void inform(const QString& title, const QString& text,
                        MessageIcon icon = MessageIcon::None) = 0;
    // A question with Yes (the default button) and No.
    virtual Answer ask(const QString& title, const QString& text) = 0;
};

// The time-zone database (tzdata through QTimeZone in the real services), so tests can pin it.
// Moments are UTC seconds since 1970. The local zone is the clock's (LocalNow::offsetFromUtc).
class TimeZones {
public:
    struct Offset {
        int seconds = 0; // ahead of UTC
        // The zone's next change after the moment asked for; none when it never changes again.
        std::optional<std::int64_t> changesAt;
    };
    virtual ~TimeZones() = default;
    // A zone by its IANA id ("Europe/Berlin"); nothing when the database lacks it.
    [[nodiscard]] virtual std::optional<Offset> offsetAt(std::string_view zoneId,
                                                         std::int64_t moment) = 0;
};

// What the program noted of today's times away from the computer (app fills it).
class AwayNotes {
public:
    virtual ~AwayNotes() = default;
    // The first moment at the computer today, when one is known.
    [[nodiscard]] virtual std::optional<Arrival> arrival() = 0;
    // "clear all" forgets them too.
    virtual void clear() = 0;
    // Today's periods worth a break that were not taken yet.
    [[nodiscard]] virtual std::vector<AwayPeriod> untakenBreaks() = 0;
    // Takes them over as break, as their offers' action would.
    virtual void takeBreaks(const std::vector<AwayPeriod>& periods) = 0;
};

// Everything the program reads from the machine or asks of the desktop. app fills it with the
// real implementations (RealServices), tests with their own.
struct Services {
    std::function<LocalNow()> now;
    std::function<std::uint64_t()> millisecondsSinceStart;
    // The logged-on user's name; empty when it cannot be found.
    std::function<QString()> userName;
    // The available geometry, in logical pixels, of the screen that holds (or is nearest to)
    // the given window rectangle.
    std::function<QRect(const QRect& window)> screenFor;
    // Opens a web address with the user's default handler; true on success.
    std::function<bool(const QUrl& address)> openUrl;
    // Opens a folder in the file manager, only when the path is an existing folder.
    std::function<bool(const QString& folder)> openFolder;
    MessageBoxes* messages = nullptr;
    // Gathers failed saves while the program ends; without it each is told at once.
    SaveFailures* saveFailures = nullptr;
    // The user's number and date format.
    QLocale locale;
    // The folder that holds "VB and VBA Program Settings" (XDG_CONFIG_HOME on Linux).
    QString configFolder;
    // The folder for what the program notes for itself between runs (XDG_STATE_HOME on Linux).
    QString stateFolder;
    // Without them the right press on "kommt-->" is a left click.
    AwayNotes* awayNotes = nullptr;
    // Without them no forgotten day is offered.
    UnfiledDayNotes* unfiledDays = nullptr;
    // The world time's zones; without them the world time keeps its fixed offsets.
    TimeZones* zones = nullptr;
};

} // namespace uhr
