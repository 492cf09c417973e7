#include "worktime/work_time_window.h"

#include "worktime/archive_folder.h"
#include "worktime/help_texts.h"
#include "worktime/sheet_look.h"
#include "core/time_text.h"
#include "core/uptime.h"
#include "platform/services.h"
#include "widgets/qt_date.h"

#include <QMouseEvent>

namespace uhr {

void frmZeit::pointerMovedOver(QWidget* control, QPoint pos) {
    // A move over a field inside the frame reaches the frame too: only its free area counts.
    if (control == Frame3 && Frame3->childAt(pos) != nullptr) {
        return;
    }
    const HelpEntry* entry = HelpFor(control->objectName().toStdString());
    if (entry == nullptr) {
        return;
    }
    if (entry->action == HelpAction::Uptime) {
        ComputerZeit();
    } else if (entry->action == HelpAction::Folder) {
        Erklaer->setText(FromUtf8(entry->text).arg(ListFolder(Pfad->text())));
    } else {
        Erklaer->setText(FromUtf8(entry->text));
    }
}

void frmZeit::mouseMoveEvent(QMouseEvent* event) {
    // Moves over the controls come here too, unless a control took them.
    if (childAt(event->position().toPoint()) == nullptr) {
        pointerMovedOver(this, event->position().toPoint());
    }
    QWidget::mouseMoveEvent(event);
}

Uptime frmZeit::readUptime() {
    // Read anew every time: the pointer may pass many times a second.
    const Uptime uptime = UptimeFromMilliseconds(services_.millisecondsSinceStart());
    pc_ms = uptime.pc_ms;
    pc_h = uptime.pc_h;
    pc_min = uptime.pc_min;
    return uptime;
}

void frmZeit::ComputerZeit() {
    const Uptime uptime = readUptime();
    const LocalNow now = services_.now();
    const TimeOfDay time{now.time.hour(), now.time.minute(), now.time.second()};
    const std::string switchOn = SwitchOnText(TimeText(time), uptime, Ymd(now.date));
    Erklaer->setText(FromUtf8(UptimeText(uptime)));
    lblInfo2->setText(FromUtf8(switchOn));
}

void frmZeit::Erklaer_Click() {
    const Uptime uptime = readUptime();
    services_.messages->inform(QStringLiteral("PC Start..."), FromUtf8(UptimeMessage(uptime)),
                               MessageIcon::Information);
}

} // namespace uhr
