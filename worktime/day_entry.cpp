/*
 * Carries the day's arrival, leaving time and break from the entry fields into the week's five
 * rows. The click and menu handlers fill the fields from the clock, the time the window was loaded
 * or the away notes. cmd_calc_Click then takes one copy of all field texts, lets CALC and
 * FileBalance work on that copy, and writes results back only when both succeeded. A field that
 * cannot be read comes back as a FieldError, whose internal name is turned into a caption the user
 * knows.
 */
#include "worktime/work_time_window.h"

#include "worktime/sheet_look.h"
#include "widgets/clock_link.h"
#include "core/break_rules.h"
#include "core/time_text.h"
#include "platform/services.h"
#include "widgets/control_looks.h"
#include "widgets/message_boxes.h"

#include <QMenu>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace uhr {

// --- number texts in the user's format -----------------------------------------------------

NumberFormat frmZeit::numberFormat() const {
    return {Utf8(services_.locale.decimalPoint()), Utf8(services_.locale.groupSeparator())};
}

std::optional<double> frmZeit::number(const QString& text) const {
    return NumberFromText(Utf8(text), numberFormat());
}

QString frmZeit::numberText(double x) const {
    return FromUtf8(NumberText(x, numberFormat()));
}

// --- the fields the computations read and write ---------------------------------------------

WorkTimeFields frmZeit::fields() const {
    // A snapshot in UTF-8: the computations change this copy, never the widgets. The hour and
    // minute boxes are editable, so currentText also yields what was typed and not picked from the
    // list.
    WorkTimeFields f;
    f.kommt_h = Utf8(kommt_h->currentText());
    f.kommt_min = Utf8(kommt_min->currentText());
    f.geht_h = Utf8(geht_h->currentText());
    f.geht_min = Utf8(geht_min->currentText());
    f.pause_min = Utf8(pause_min->text());
    f.Arbeitszeit = Utf8(Arbeitszeit->text());
    f.diff_h = Utf8(diff_h->text());
    for (std::size_t i = 0; i < 5; ++i) {
        f.txt_woche[i] = Utf8(txt_woche[i]->text());
        f.lbl_Minuten[i] = Utf8(lbl_Minuten[i]->text());
    }
    f.gesamt = Utf8(gesamt->text());
    f.lbl_gesamtmin = Utf8(lbl_gesamtmin->text());
    return f;
}

// Writes back results only. The arrival, leaving and break fields stay as they are, and so do the
// day fields: the caller sets the one row it filed. Both colours are set on every call, so a red
// left by an earlier result goes away.
void frmZeit::showComputed(const WorkTimeFields& f) {
    SetFieldText(diff_h, FromUtf8(f.diff_h));
    SetTextColour(diff_h, f.diff_h_red ? colour::Red : windowTextColour());
    for (std::size_t i = 0; i < 5; ++i) {
        lbl_Minuten[i]->setText(FromUtf8(f.lbl_Minuten[i]));
    }
    SetFieldText(gesamt, FromUtf8(f.gesamt));
    SetTextColour(gesamt, f.gesamt_red ? colour::Red : windowTextColour());
    lbl_gesamtmin->setText(FromUtf8(f.lbl_gesamtmin));
}

// day is the row, 0 to 4, and is not checked here. Only a readable value below zero turns red;
// zero, an empty field or a text that is no number gets the window's colour.
void frmZeit::colourDay(int day) {
    QLineEdit* field = txt_woche[static_cast<std::size_t>(day)];
    const std::optional<double> value = number(field->text());
    SetTextColour(field, value && *value < 0 ? colour::Red : windowTextColour());
}

QString frmZeit::fieldCaption(const std::string& field) const {
    static const QRegularExpression indexed(QStringLiteral(R"(^(\w+)\((\d)\)$)"));
    const QString name = FromUtf8(field);
    // Names of array fields carry their row in brackets: "lbl_Minuten(2)" gives row 2 and the unit
    // " [min]", so the caption is the third day's label with that unit. A row past the labels
    // falls through to the plain names and at last comes back unchanged.
    if (const QRegularExpressionMatch day = indexed.match(name); day.hasMatch()) {
        const auto row = static_cast<std::size_t>(day.captured(2).toInt());
        if (row < lblWoche.size()) {
            const QString unit = day.captured(1) == u"lbl_Minuten" ? QStringLiteral(" [min]")
                                                                   : QStringLiteral(" [h]");
            return lblWoche[row]->text() + unit;
        }
    }
    if (name == u"kommt_h") {
        return QStringLiteral("kommt [h]");
    }
    if (name == u"kommt_min") {
        return QStringLiteral("kommt [min]");
    }
    if (name == u"geht_h") {
        return QStringLiteral("geht [h]");
    }
    if (name == u"geht_min") {
        return QStringLiteral("geht [min]");
    }
    if (name == u"pause_min") {
        return QStringLiteral("Pause [min]");
    }
    if (name == u"Arbeitszeit") {
        return QStringLiteral("Arbeitszeit [h]");
    }
    return name;
}

QString frmZeit::fieldErrorText(const FieldError& error) const {
    const QString problem = error.problem == FieldProblem::OutOfRange
                                ? QStringLiteral("ist zu groß")
                                : QStringLiteral("ist keine Zahl");
    // One arg call with all three texts replaces them in a single pass, so a "%2" typed into the
    // field is shown as typed and not filled in.
    return QStringLiteral("Der Wert \"%1\" im Feld %2 %3.")
        .arg(FromUtf8(error.text), fieldCaption(error.field), problem);
}

void frmZeit::reportFieldError(const FieldError& error) {
    services_.messages->inform(ProgramTitle, fieldErrorText(error));
}

// --- the day's entry -----------------------------------------------------------------------

bool frmZeit::TimeKeyPasses(char16_t code) {
    // Digits, the comma and the backspace (code 8) pass.
    return (code >= u'0' && code <= u'9') || code == 8 || code == u',';
}

void frmZeit::geht_Change() {
    // The clock rings at the planned leaving time; the texts are joined as they stand.
    const QString leaving = geht_h->currentText() + u':' + geht_min->currentText();
    // With 17 and 30 in the fields the clock gets "17:30:00" as the time and "17:30" as the second
    // text.
    clock_.setLeavingAlarm(leaving + QStringLiteral(":00"), leaving);
}

void frmZeit::Label1_Click() {
    // The arrival is the time the window was loaded, however late the click comes.
    kommt_h->setEditText(lbl_startzeit.mid(0, 2));
    // The cut goes by position and needs two-digit hours: "07:45" gives "07" from 0 and "45" from
    // 3.
    kommt_min->setEditText(lbl_startzeit.mid(3, 2));
}

void frmZeit::Label1_RightClick() {
    const std::optional<Arrival> arrival =
        services_.awayNotes != nullptr ? services_.awayNotes->arrival() : std::nullopt;
    if (!arrival) {
        // Nothing known of today (past midnight, after "clear all"): no word of another day.
        forgetArrivalText();
        Label1_Click();
        return;
    }
    // second counts from midnight: 29700 becomes "08:15". Seconds are cut off, not rounded.
    const QString time = QTime(0, 0).addSecs(arrival->second).toString(QStringLiteral("hh:mm"));
    kommt_h->setEditText(time.mid(0, 2));
    kommt_min->setEditText(time.mid(3, 2));
    QString source;
    switch (arrival->source) {
    case ArrivalSource::FirstStart:
        source = QStringLiteral("erster Start heute");
        break;
    case ArrivalSource::FirstUnlock:
        source = QStringLiteral("zuerst entsperrt");
        break;
    case ArrivalSource::FirstResume:
        source = QStringLiteral("aufgewacht");
        break;
    case ArrivalSource::SwitchOn:
        source = QStringLiteral("eingeschaltet");
        break;
    }
    tellHelp(QStringLiteral("Ankunft: %1 (%2)").arg(time, source));
}

void frmZeit::forgetArrivalText() {
    // Only a line that starts with the word Label1_RightClick writes is cleared, so other help
    // stays; the two texts must be changed together. The casts give both labels the one type a
    // braced list needs.
    for (QLabel* line : {static_cast<QLabel*>(lblInfo2), static_cast<QLabel*>(Erklaer)}) {
        if (line->text().startsWith(QStringLiteral("Ankunft:"))) {
            line->clear();
        }
    }
}

void frmZeit::takeBreak(int minutes) {
    // The field holds the day's whole break: what it held before is replaced, and told.
    const QString before = pause_min->text().trimmed();
    const QString taken = QString::number(minutes);
    pause_min->setText(taken);
    storeSoon_.now();
    QString text = QStringLiteral("Pause: %1 Minuten übernommen").arg(minutes);
    // With "30" in the field and 45 taken, the line ends in "(vorher 30)". An empty field or the
    // same number adds nothing.
    if (!before.isEmpty() && before != taken) {
        text += QStringLiteral(" (vorher %1)").arg(before);
    }
    tellHelp(text);
}

void frmZeit::tellHelp(const QString& text) {
    Erklaer->setText(text);
}

void frmZeit::offerAwayBreaks() {
    const std::vector<AwayPeriod> breaks = services_.awayNotes != nullptr
                                               ? services_.awayNotes->untakenBreaks()
                                               : std::vector<AwayPeriod>{};
    // Without away notes the list is empty too, so past this point services_.awayNotes is known
    // not to be null.
    if (breaks.empty()) {
        services_.messages->inform(
            ProgramTitle, QStringLiteral("Heute keine Abwesenheit von 15 Minuten oder mehr."));
        return;
    }
    const auto hourMinute = [](int second) {
        return QTime(0, 0).addSecs(second).toString(QStringLiteral("hh:mm"));
    };
    QStringList periods;
    for (const AwayPeriod& p : breaks) {
        periods << QStringLiteral("%1 bis %2 (%3 Minuten)")
                       .arg(hourMinute(p.from), hourMinute(p.to))
                       .arg(p.minutes());
    }
    const QString question = QStringLiteral("Heute abwesend: %1. Als Pause übernehmen?")
                                 .arg(periods.join(QStringLiteral(", ")));
    if (services_.messages->ask(ProgramTitle, question) == Answer::Yes) {
        // The very list the question named is taken, not one read anew after the answer.
        services_.awayNotes->takeBreaks(breaks);
    }
}

void frmZeit::pauseMenu(QPoint at) {
    // The caller owns the menu Qt creates here. The added action is its child and goes with it.
    const std::unique_ptr<QMenu> menu(pause_min->createStandardContextMenu());
    const QList<QAction*> standard = menu->actions();
    auto* away = new QAction(QStringLiteral("Abwesenheiten als Pause übernehmen …"), menu.get());
    // With no standard action first is null, and Qt then appends instead of inserting.
    QAction* first = standard.isEmpty() ? nullptr : standard.front();
    menu->insertAction(first, away);
    menu->insertSeparator(first);
    // exec waits until the menu closes and returns null when nothing was chosen, so only the added
    // action leads on.
    if (menu->exec(pause_min->mapToGlobal(at)) == away) {
        offerAwayBreaks();
    }
}

void frmZeit::Label2_Click() {
    const QTime now = services_.now().time;
    const QString time = FromUtf8(TimeText({now.hour(), now.minute(), now.second()}));
    geht_h->setEditText(time.mid(0, 2));
    geht_min->setEditText(time.mid(3, 2));
}

void frmZeit::cmd_calc_Click() {
    // Cleared before the checks, so a hint from an earlier calculation does not stand beside an
    // error.
    lblHinweis->clear();
    // Everything is computed first: a field that is no number files nothing.
    WorkTimeFields f = fields();
    if (const auto error = CALC(f, numberFormat())) {
        reportFieldError(*error);
        return;
    }
    // Saturday and Sunday file under Monday.
    const auto row = static_cast<std::size_t>(todayMarker.value_or(0));
    bool red = false;
    if (const auto error = FileBalance(f, row, numberFormat(), red)) {
        reportFieldError(*error);
        return;
    }
    // Only the filed row is written back; the other four keep the user's texts.
    SetFieldText(txt_woche[row], FromUtf8(f.txt_woche[row]));
    SetTextColour(txt_woche[row], red ? colour::Red : windowTextColour());
    showComputed(f);
    // Reached only after both steps succeeded, so a failed calculation does not count the day as
    // filed.
    if (services_.unfiledDays != nullptr) {
        services_.unfiledDays->calcFiled(loadDay);
    }
    // Every rule of the law the day breaks, in a line of its own that no help text overwrites.
    const std::optional<std::vector<BreakHint>> hints = BreakHintsOf(f, numberFormat());
    lblHinweis->setText(hints ? FromUtf8(BreakHintText(*hints)) : QString());
}

} // namespace uhr
