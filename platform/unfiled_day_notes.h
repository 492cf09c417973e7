#pragma once

#include "core/unfiled_days.h"

#include <QDate>

namespace uhr {

// What the program knows of this week's days at the computer, for the days the user did not
// file (app fills it).
class UnfiledDayNotes {
public:
    virtual ~UnfiledDayNotes() = default;
    // What is known of a weekday of this week (0 Monday ... 4 Friday).
    [[nodiscard]] virtual DayNote note(int weekday) = 0;
    // "calc" filed the row of the sheet loaded on loadDay (Monday's at the weekend).
    virtual void calcFiled(QDate loadDay) = 0;
    // A day was filed from what was known of it.
    virtual void dayFiled(int weekday) = 0;
};

} // namespace uhr
