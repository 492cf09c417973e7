/*
 * Holds the help texts of the work time window in one constant table and finds them by control
 * name. The window's pointer handling passes a control's object name to HelpFor and acts on the
 * entry's action, so a renamed control loses its help until its entry is renamed too.
 */
#include "worktime/help_texts.h"

#include <algorithm>
#include <array>

namespace uhr {

namespace {

// The size must match the entries: one too many does not compile, one too few leaves an entry with
// an empty name, which a control without an object name would match. Each #ifdef therefore gives
// one entry in both branches.
constexpr std::array<HelpEntry, 14> Entries = {{
    {"cmd_calc", HelpAction::Text,
     "Eintrag für heute dem Wochentag zuordnen und Gesamtzeit berechnen"},
    {"Label1", HelpAction::Text, "aktuelle Uhrzeit für Ankunft eintragen"},
    {"Label2", HelpAction::Text, "aktuelle Uhrzeit für Verlassen eintragen"},
    {"lblDel", HelpAction::Text, "Hier können Sie alle Einträge löschen"},
#ifdef _WIN32
    {"cmd_Ablage", HelpAction::Text,
     "Ort der Ablage festlegen. Achten Sie auf die korrekte Schreibweise und schließen Sie den "
     "Pfad mit \\"},
#else
    {"cmd_Ablage", HelpAction::Text,
     "Ort der Ablage festlegen. Achten Sie auf die korrekte Schreibweise und schließen Sie den "
     "Pfad mit /"},
#endif
    {"lblX", HelpAction::Text, "Pfad schließen und speichern."},
    {"Ordner", HelpAction::Text, "Ordner der abgespeicherten Dateien öffnen"},
#ifdef _WIN32
    {"cmd_Liste", HelpAction::Text,
     "mit diesem Schalter Erstellen Sie eine Excel Datei in G:\\PM_Archiv\\ mit einer "
     "Auflistung der Stunden und der Tätigkeit."},
#else
    // The archive folder in use: a Linux user has no drive G:.
    {"cmd_Liste", HelpAction::Folder,
     "mit diesem Schalter Erstellen Sie eine Excel Datei in %1 mit einer "
     "Auflistung der Stunden und der Tätigkeit."},
#endif
    {"cmdAll", HelpAction::Text,
     "Mit diesem Schalter können Sie das Programm wieder in den Ursprungszustand "
     "zurückversetzen. Dazu werden die Registrierungseinträge des Programmes für das "
     "Zeitformular gelöscht."},
    {"Image1", HelpAction::Text, "Arbeitszeit-Tool verlassen"},
    {"imgClock", HelpAction::Text, "Uhr an diese Stelle holen"},
    {"Frame3", HelpAction::Text, ""},
    {"Erklaer", HelpAction::Uptime, ""},
    {"frmZeit", HelpAction::Uptime, ""},
}};

} // namespace

// The span views the table itself, which lives as long as the program.
std::span<const HelpEntry> HelpTexts() {
    return Entries;
}

// The comparison is exact, upper and lower case included, and the first match wins.
const HelpEntry* HelpFor(std::string_view control) {
    const auto found = std::find_if(Entries.begin(), Entries.end(),
                                    [&](const HelpEntry& e) { return e.control == control; });
    return found == Entries.end() ? nullptr : &*found;
}

} // namespace uhr
