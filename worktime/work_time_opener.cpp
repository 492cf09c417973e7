#include "worktime/work_time_opener.h"

#include "worktime/work_time_window.h"

#include "platform/utf8.h"
#include "settings/setting_keys.h"

namespace uhr {

WorkTimeOpener::WorkTimeOpener(Services& services, SettingsStore& settings, ClockLink& clock)
    : services_(services), settings_(settings), clock_(clock) {}

WorkTimeOpener::~WorkTimeOpener() {
    unloadIfOpen();
}

void WorkTimeOpener::show() {
    if (window_ != nullptr && window_->isVisible()) {
        if (window_->isMinimized()) {
            window_->showNormal();
        }
        window_->raise();
        window_->activateWindow();
        return;
    }
    auto* window = new frmZeit(services_, settings_, clock_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window_ = window;
    window->Form_Load();
    window->QWidget::show();
}

void WorkTimeOpener::takeBreak(int minutes) {
    show();
    window_->takeBreak(minutes);
}

void WorkTimeOpener::fileUnfiledDay(const UnfiledDay& day) {
    show();
    window_->fileUnfiledDay(day);
}

DayTexts WorkTimeOpener::dayTexts() const {
    if (window_ != nullptr) {
        return {Utf8(window_->pause_min->text()), Utf8(window_->Arbeitszeit->text())};
    }
    return {Utf8(readSetting(settings_, ZeitKey::pause_min)),
            Utf8(readSetting(settings_, ZeitKey::Arbeitszeit))};
}

void WorkTimeOpener::tellHelp(const QString& text) {
    show();
    window_->tellHelp(text);
}

void WorkTimeOpener::unloadIfOpen() {
    if (window_ != nullptr) {
        // close() runs the unload; the window is deleted at once, not later, so nothing of it
        // outlives the clock.
        frmZeit* window = window_;
        window->close();
        delete window;
    }
}

} // namespace uhr
