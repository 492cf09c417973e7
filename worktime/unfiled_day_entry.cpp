/*
 * Lets the user take over a day's hours that are not yet in the sheet, from a right click on the
 * weekday's name or from the context menu of its hours field. An event filter per weekday turns
 * both into lblWoche_RightClick, which explains why there is nothing to enter or asks for consent.
 * After a yes, fileUnfiledDay computes on a copy of the fields, shows and stores the result, and
 * then tells the source of the day that it is filed.
 */
#include "worktime/work_time_window.h"

#include "platform/services.h"
#include "platform/utf8.h"
#include "widgets/control_looks.h"
#include "widgets/message_boxes.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

namespace uhr {

namespace {

// A right press and release over a weekday's name, and the context menu of its hours from the
// mouse, the context-menu key or Shift+F10.
class DayRowEvents : public QObject {
public:
    DayRowEvents(QWidget* name, QLineEdit* hours, std::function<void()> offer,
                 std::function<void(QPoint)> menu, QObject* parent)
        : QObject(parent), name_(name), hours_(hours), offer_(std::move(offer)),
          menu_(std::move(menu)) {
        name_->installEventFilter(this);
        hours_->installEventFilter(this);
    }

protected:
    // True ends the event here, so the field's own context menu does not open as well; false
    // passes it on to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == name_) {
            return nameEvent(event);
        }
        if (watched != hours_) {
            return false;
        }
        if (event->type() == QEvent::ContextMenu) {
            menu_(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Menu ||
                (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
                // The keyboard gives no mouse position, so the menu opens at the field's lower
                // left corner.
                menu_(hours_->mapToGlobal(QPoint(0, hours_->height())));
                return true;
            }
        }
        return false;
    }

private:
    bool nameEvent(QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonRelease) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) {
            return false; // a left click stays as it is
        }
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = true;
            return true;
        }
        // Qt sends the release to the widget that got the press even when the pointer has left it,
        // so dragging off the name calls the offer off.
        const bool over = name_->rect().contains(mouse->position().toPoint());
        if (pressed_ && over) {
            // Reset before the call, because offer_ can wait in a message box while further events
            // arrive.
            pressed_ = false;
            offer_();
        }
        pressed_ = false;
        return true;
    }

    QWidget* name_;
    QLineEdit* hours_;
    std::function<void()> offer_;
    std::function<void(QPoint)> menu_;
    bool pressed_ = false;
};

} // namespace

void frmZeit::connectUnfiledDays() {
    for (int i = 0; i < 5; ++i) {
        const auto r = static_cast<std::size_t>(i);
        // The window owns the filter as its parent; i is captured by value, so each row keeps its
        // own day.
        new DayRowEvents(
            lblWoche[r], txt_woche[r], [this, i] { lblWoche_RightClick(i); },
            [this, i](QPoint at) { txt_woche_Menu(i, at); }, this);
    }
}

QMenu* frmZeit::txt_woche_Menu(int day, QPoint globalPos) {
    QLineEdit* field = txt_woche.at(static_cast<std::size_t>(day));
    QMenu* menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* entry = new QAction(QStringLiteral("Tag aus der Abwesenheit eintragen …"), menu);
    // Null if the standard menu were empty; insertAction then appends the entry instead.
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, entry);
    menu->insertSeparator(first);
    // The box asks once the menu has closed.
    connect(
        entry, &QAction::triggered, this, [this, day] { lblWoche_RightClick(day); },
        Qt::QueuedConnection);
    // popup returns at once, so the menu must live on the heap; it deletes itself on closing, and
    // the returned pointer holds only until then.
    menu->popup(globalPos, entry);
    return menu;
}

void frmZeit::lblWoche_RightClick(int day) {
    const DayNote note =
        services_.unfiledDays != nullptr ? services_.unfiledDays->note(day) : DayNote{};
    // note.day is used only past this check; without the service a default DayNote is judged the
    // same way.
    if (note.knowledge != DayKnowledge::Unfiled) {
        services_.messages->inform(ProgramTitle, FromUtf8(NothingToOfferText(day, note.knowledge)));
        return;
    }
    const auto texts = TextsOf(note.day, numberFormat());
    if (const auto* error = std::get_if<FieldError>(&texts)) {
        services_.messages->inform(ProgramTitle,
                                   QStringLiteral("Für %1 lässt sich kein Saldo berechnen. %2")
                                       .arg(FromUtf8(WeekdayName(day)), fieldErrorText(*error)));
        return;
    }
    const auto& offer = std::get<UnfiledDayTexts>(texts);
    const QString question =
        FromUtf8(offer.summary) + u'\n' + FromUtf8(offer.body) + QStringLiteral("\nEintragen?");
    if (services_.messages->ask(ProgramTitle, question) == Answer::Yes) {
        fileUnfiledDay(note.day);
    }
}

// Returns true only once the day stands in the sheet. Weekdays run from Monday 0 to Friday 4, so a
// Saturday (5) is turned down without a message.
bool frmZeit::fileUnfiledDay(const UnfiledDay& day) {
    if (day.weekday < 0 || day.weekday >= 5) {
        return false;
    }
    // Worked out on a copy: when FileUnfiledDay reports an error, no widget has been touched yet.
    WorkTimeFields f = fields();
    bool red = false;
    if (const auto error = FileUnfiledDay(f, day, numberFormat(), red)) {
        reportFieldError(*error);
        return false;
    }
    const auto row = static_cast<std::size_t>(day.weekday);
    SetFieldText(txt_woche[row], FromUtf8(f.txt_woche[row]));
    SetTextColour(txt_woche[row], red ? colour::Red : windowTextColour());
    // The minutes and the totals as calc refreshes them; today's balance diff_h stays.
    for (std::size_t i = 0; i < 5; ++i) {
        lbl_Minuten[i]->setText(FromUtf8(f.lbl_Minuten[i]));
    }
    SetFieldText(gesamt, FromUtf8(f.gesamt));
    SetTextColour(gesamt, f.gesamt_red ? colour::Red : windowTextColour());
    lbl_gesamtmin->setText(FromUtf8(f.lbl_gesamtmin));
    storeSoon_.now();
    if (const auto texts = TextsOf(day, numberFormat());
        const auto* offer = std::get_if<UnfiledDayTexts>(&texts)) {
        const QString line = FromUtf8(offer->filedLine);
        Erklaer->setText(line);
        // A sheet opened for it tests its archive folder still: that verdict is older news.
        if (pathTestPending()) {
            // Serves as the connection's context, so deleting it disconnects and the line is
            // restored for one verdict only. deleteLater is needed because the lambda is still
            // running; if no verdict comes, the object goes with the window.
            auto* once = new QObject(this);
            connect(this, &frmZeit::pathVerdictShown, once, [this, once, line] {
                Erklaer->setText(line);
                once->deleteLater();
            });
        }
    }
    // Told last, after the fields are set and storing has been triggered; the early returns above
    // never reach it.
    if (services_.unfiledDays != nullptr) {
        services_.unfiledDays->dayFiled(day.weekday);
    }
    return true;
}

} // namespace uhr
