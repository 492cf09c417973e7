#include "worktime/work_time_window.h"

#include "worktime/sheet_look.h"
#include "platform/services.h"
#include "settings/registry.h"
#include "settings/setting_keys.h"
#include "widgets/control_looks.h"
#include "widgets/message_boxes.h"

namespace uhr {

void frmZeit::lblDel_Click() {
    if (services_.messages->ask(ProgramTitle,
                                QStringLiteral("Wollen Sie wirklich alle Einträge löschen ?")) !=
        Answer::Yes) {
        return;
    }
    // Only the hours: minutes, totals and colours wait for the next "calc".
    for (QLineEdit* day : txt_woche) {
        SetFieldText(day, QStringLiteral("0"));
    }
    storeSoon_.changed();
}

void frmZeit::cmdAll_Click() {
    if (services_.messages->ask(ProgramTitle, QStringLiteral("Programm-Einstellungen löschen ?")) !=
        Answer::Yes) {
        return;
    }
    // The tree comes back with the window's texts at the next change or when it closes; a
    // failure (a second "clear all" finds nothing to delete) goes unreported.
    storeSoon_.cancel();
    static_cast<void>(DeleteRegTree(settings_, zeitApplication()));
    if (services_.awayNotes != nullptr) {
        services_.awayNotes->clear();
    }
    forgetArrivalText(); // the day it told of is erased
}

} // namespace uhr
