#include "worktime/work_time_window.h"

#include "worktime/archive_folder.h"
#include "worktime/sheet_look.h"
#include "widgets/clock_link.h"
#include "core/calendar_week.h"
#include "core/hand_geometry.h"
#include "core/time_text.h"
#include "widgets/save_failures.h"
#include "platform/services.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "widgets/control_looks.h"
#include "widgets/qt_date.h"

#include <QCloseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>
#include <vector>

namespace uhr {

namespace {

constexpr float MitteX = 1300;
constexpr float MitteY = 3200;
constexpr float LaengeStdZ = 650;
constexpr float LaengeMinZ = 890;

std::string TimeTextOf(const QTime& time) {
    return TimeText({time.hour(), time.minute(), time.second()});
}

} // namespace

void frmZeit::Form_Load() {
    const QDate today = clock_.today();

    // 1. The week of the list button.
    cmd_Liste->setText(listCaption());
    // 2. Only the upper part, without the list, is in view.
    resize(width(), Px(5000));
    // 3. The archive folder, tested at once (also when the stored text is the empty one).
    {
        const QSignalBlocker quiet(Pfad);
        SetFieldText(Pfad, readSetting(settings_, ZeitKey::Pfad));
    }
    Pfad_Change();
    // 4. The user; "User" stays when the name cannot be found.
    if (const QString user = services_.userName().trimmed(); !user.isEmpty()) {
        lblUser->setText(user);
        FitToText(lblUser);
    }
    // 5. Today's row, by the weekday's number: Monday 0 ... Friday 4.
    const int weekday = WeekdayIndex(Ymd(today));
    // 6. The load time.
    lbl_startzeit = FromUtf8(TimeTextOf(services_.now().time));
    // 7. The week as it was stored; geht_h before geht_min sets the clock's alarm.
    SetFieldText(pause_min, readSetting(settings_, ZeitKey::pause_min));
    SetFieldText(Arbeitszeit, readSetting(settings_, ZeitKey::Arbeitszeit));
    kommt_h->setEditText(readSetting(settings_, ZeitKey::kommt_h));
    kommt_min->setEditText(readSetting(settings_, ZeitKey::kommt_min));
    geht_h->setEditText(readSetting(settings_, ZeitKey::geht_h));
    geht_min->setEditText(readSetting(settings_, ZeitKey::geht_min));
    for (int i = 0; i < 5; ++i) {
        SetFieldText(txt_woche[static_cast<std::size_t>(i)],
                     readSetting(settings_, txtWocheKey(i)));
    }
    for (int i = 0; i < 5; ++i) {
        SetFieldText(Text1[static_cast<std::size_t>(i)], readSetting(settings_, text1Key(i)));
    }
    for (int i = 0; i < 5; ++i) {
        SetFieldText(txt_KTRAEGER[static_cast<std::size_t>(i)],
                     readSetting(settings_, txtKtraegerKey(i)));
    }
    // 8., 9. The balance and the totals. A stored text that is no number is shown as it is and
    // leaves them empty; the window opens all the same.
    WorkTimeFields computed = fields();
    if (!CALC(computed, numberFormat()) && !Addi(computed, numberFormat())) {
        showComputed(computed);
    }
    // 10. The today marker and the colours of the day balances.
    todayMarker = weekday <= 4 ? std::optional<int>(weekday) : std::nullopt;
    loadDay = today;
    for (int i = 0; i < 5; ++i) {
        colourDay(i);
    }
    // 11. Below the clock.
    placeBelowClock();
    // The keyboard starts at the day's arrival, not on a label that acts on Enter.
    kommt_h->setFocus(Qt::OtherFocusReason);

    loaded_ = true;
    Zeitgeber_Timer();
    armTimer();
}

void frmZeit::placeBelowClock() {
    // Single precision in twips, as the window was always placed.
    const QRect clock = clock_.geometryTwips();
    const QRect screen = clock_.screenTwips();
    const auto width = static_cast<float>(Width());
    const auto height = static_cast<float>(Height());
    const auto screenLeft = static_cast<float>(screen.x());
    const auto screenTop = static_cast<float>(screen.y());
    const float screenRight = screenLeft + static_cast<float>(screen.width());
    const float screenBottom = screenTop + static_cast<float>(screen.height());

    float top = static_cast<float>(clock.y()) + static_cast<float>(clock.height());
    if (screenBottom - height < top) {
        top = screenBottom - height;
    }
    float left = static_cast<float>(clock.x());
    if (width + left > screenRight) {
        left = screenRight - width;
    }
    // A window taller or wider than the screen keeps its title bar and left edge in view.
    top = std::max(top, screenTop);
    left = std::max(left, screenLeft);
    move(Px(left), Px(top));
    placeWithFrame_ = frameGeometry().size() == geometry().size();
}

void frmZeit::Form_Unload() {
    if (!loaded_ || unloaded_) {
        return;
    }
    unloaded_ = true;
    Zeitgeber.stop();
    storeSoon_.cancel();
    if (weekOverview_ != nullptr) {
        weekOverview_->close(); // the overview goes with the sheet
    }
    // The values first: the wait below must not put them at risk (a log-out's kill).
    if (!storeValues()) {
        reportSaveFailure();
    }
    // A running export gets a few seconds to end, and its report either way.
    awaitExportAtClose();
}

bool frmZeit::storeValues() {
    std::vector<std::pair<ZeitKey, QString>> values{
        {ZeitKey::Pfad, Pfad->text()},
        {ZeitKey::pause_min, pause_min->text()},
        {ZeitKey::Arbeitszeit, Arbeitszeit->text()},
        {ZeitKey::kommt_h, kommt_h->currentText()},
        {ZeitKey::kommt_min, kommt_min->currentText()},
        {ZeitKey::geht_h, geht_h->currentText()},
        {ZeitKey::geht_min, geht_min->currentText()},
    };
    for (int i = 0; i < 5; ++i) {
        values.emplace_back(txtWocheKey(i), txt_woche[static_cast<std::size_t>(i)]->text());
    }
    for (int i = 0; i < 5; ++i) {
        values.emplace_back(text1Key(i), Text1[static_cast<std::size_t>(i)]->text());
    }
    for (int i = 0; i < 5; ++i) {
        values.emplace_back(txtKtraegerKey(i), txt_KTRAEGER[static_cast<std::size_t>(i)]->text());
    }
    // The store keeps values it could not save for its next save; only the unload tells.
    return writeSettings(settings_, values);
}

void frmZeit::reportSaveFailure() {
    TellSaveFailure(services_, settings_.lastError());
}

void frmZeit::closeEvent(QCloseEvent* event) {
    // The unload is never refused.
    Form_Unload();
    event->accept();
}

// --- the small clock -----------------------------------------------------------------------

void frmZeit::Zeitgeber_Timer() {
    const std::string time = TimeTextOf(services_.now().time);
    const HandPoints ends = HandEndPoints(time, 0, MitteX, MitteY, LaengeStdZ, LaengeMinZ);
    StdZ = {MitteX, MitteY, ends.hour.x, ends.hour.y};
    MinZ = {MitteX, MitteY, ends.minute.x, ends.minute.y};
    SecZ = {MitteX, MitteY, ends.second.x, ends.second.y};
    imgClock->setHands(StdZ, MinZ, SecZ);
}

void frmZeit::armTimer() {
    // The next tick comes on the next full second, so the second hand never skips one.
    const int msec = services_.now().time.msec();
    Zeitgeber.start(1000 - std::clamp(msec, 0, 999));
}

void frmZeit::imgClock_Click() {
    // The clock comes over the small clock at its smallest size; its size field keeps the old
    // size for the next time it is applied.
    const float left = static_cast<float>(Left()) + static_cast<float>(Width()) / 15.0F;
    const float top = static_cast<float>(Top()) + static_cast<float>(Height()) / 2.03F;
    clock_.moveToTwips(left, top);
    const QString sizeBefore = clock_.sizeText();
    const std::optional<double> size = number(sizeBefore);
    alte_hoehe = size.value_or(0);
    clock_.setSizeText(QStringLiteral("2220"));
    clock_.closeIt();
    // A size field that holds no number gets its text back as it was.
    clock_.setSizeText(size ? numberText(alte_hoehe) : sizeBefore);
}

void frmZeit::Image1_Click() {
    clock_.closeIt();
    close();
}

} // namespace uhr
