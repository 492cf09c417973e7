/*
 * Calls open_ directly once the clock is loaded, and before that through a zero timer bound to
 * deferred_.
 */
#include "app/time_sheet_opening.h"

#include <QTimer>

#include <utility>

namespace uhr {

TimeSheetOpening::TimeSheetOpening(std::function<void()> open) : open_(std::move(open)) {}

void TimeSheetOpening::request() {
    if (clockLoaded_) {
        open_();
        return;
    }
    QTimer::singleShot(0, &deferred_, [this] { open_(); });
}

} // namespace uhr
