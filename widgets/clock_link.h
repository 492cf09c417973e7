#pragma once

#include <QDate>
#include <QRect>
#include <QString>

namespace uhr {

// What the time sheet may do with the clock window, so it never needs the window class.
class ClockLink {
public:
    virtual ~ClockLink() = default;

    // Today's local date as the clock shows it, and the date label's text.
    [[nodiscard]] virtual QDate today() const = 0;
    [[nodiscard]] virtual QString dateText() const = 0;

    // The clock window's place and size in twips.
    [[nodiscard]] virtual QRect geometryTwips() const = 0;
    virtual void moveToTwips(double left, double top) = 0;
    // The available area of the clock's screen in twips.
    [[nodiscard]] virtual QRect screenTwips() const = 0;

    // The size field txtHeight.
    [[nodiscard]] virtual QString sizeText() const = 0;
    virtual void setSizeText(const QString& text) = 0;

    // Closes the settings panel and applies the size field.
    virtual void closeIt() = 0;

    // The alarm box Wecker.
    virtual void setAlarmText(const QString& text) = 0;
    // The alarm set from the time sheet's leaving time (the text as the alarm box gets it, and
    // the leaving time "hh:mm" as the sheet shows it), so that the alarm can say it is time to go.
    virtual void setLeavingAlarm(const QString& text, const QString& leavingTime) {
        static_cast<void>(leavingTime);
        setAlarmText(text);
    }
};

} // namespace uhr
