#include "worktime/work_time_window.h"

#include "worktime/archive_folder.h"
#include "worktime/list_file.h"
#include "worktime/sheet_look.h"
#include "widgets/clock_link.h"
#include "core/calendar_week.h"
#include "platform/ansi_text_file.h"
#include "platform/services.h"
#include "widgets/save_failures.h"
#include "widgets/qt_date.h"
#include "widgets/focus_trail.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace uhr {

namespace {

// A tab or line break inside a field would shift the columns of the list: one blank instead.
QString Cell(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

const QString NotSaved = QStringLiteral(" nicht speicherbar ! Datei wurde nicht gespeichert !");

QString NotAnswering(const QString& week, const QString& folder) {
    return QStringLiteral("Die Liste der KW %1 wurde nicht gespeichert: der Ablageordner %2 "
                          "antwortet nicht.")
        .arg(week, folder);
}

} // namespace

QString ListFileName(const QString& week, QString user) {
    for (QChar& c : user) {
        if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127) {
            c = u'_';
        }
    }
    const QString head = QStringLiteral("KW") + week + u'_';
    const QString tail = QStringLiteral(".xls");
    constexpr qsizetype LongestName = 255;
    qsizetype room = LongestName - head.toUtf8().size() - tail.toUtf8().size();
    qsizetype kept = 0;
    while (kept < user.size()) {
        const qsizetype length = user[kept].isHighSurrogate() && kept + 1 < user.size() &&
                                         user[kept + 1].isLowSurrogate()
                                     ? 2
                                     : 1;
        const qsizetype bytes = user.sliced(kept, length).toUtf8().size();
        if (bytes > room) {
            break;
        }
        room -= bytes;
        kept += length;
    }
    return head + user.first(kept) + tail;
}

void frmZeit::cmd_Liste_Click() {
    List1->show();
    List1->move(Px(5850), Px(1890));
    List1->raise();
    Speichern();
}

void frmZeit::List1_Click(std::optional<QPoint> at) {
    // The click gave the list the keyboard; hidden, it would hand it on along the Tab chain,
    // maybe to a button that the next blank presses. A field under the click takes it instead,
    // with the cursor where the click was, else the field the user had before.
    focusTrail_->moveOff(List1);
    List1->hide();
    auto* under = at ? qobject_cast<QLineEdit*>(childAt(*at)) : nullptr;
    if (under != nullptr && TakesText(under) && under->isEnabled()) {
        under->setFocus(Qt::MouseFocusReason);
        under->setCursorPosition(under->cursorPositionAt(under->mapFrom(this, *at)));
    }
}

// An export on its way: what the click saw, and what the worker found. The window waits for it
// when it closes; a run the window gave up on writes nothing.
struct frmZeit::ExportRun {
    QString week;
    QString folder;
    QString fileName;
    QStringList lines;
    std::optional<FieldError> error;
    QTime taken; // when the values were taken from the fields
    std::shared_ptr<ExportEnds> ends;

    // Under ends->mutex:
    bool done = false;
    bool abandoned = false;
    bool folderExists = false;
    WriteResult written{false, {}};
};

struct frmZeit::ExportEnds {
    std::mutex mutex;
    std::condition_variable ended;
};

QStringList frmZeit::weekList(const QString& week, std::optional<FieldError>& error) const {
    std::array<std::string, 5> hours;
    error = ListHours(fields(), hours, numberFormat());
    if (error) {
        return {};
    }
    const QString weekCaption = QStringLiteral("KW ") + week;
    QStringList lines;
    lines << weekCaption << QStringLiteral("Tag\t[h]\tKostenträger\tTätigkeit\t") + weekCaption
          << QString(58, u'*');
    for (std::size_t i = 0; i < 5; ++i) {
        lines << lblWoche[i]->text().left(3) + u'\t' + FromUtf8(hours[i]) + u'\t' +
                     Cell(txt_KTRAEGER[i]->text()) + u'\t' + Cell(Text1[i]->text());
    }
    return lines;
}

// The folder test and the write wait for the archive folder, which may be a network folder that
// stops answering: both run as one job on that folder's worker, and the report follows here.
// Meanwhile the clock ticks and the button takes no second click for that folder; another
// folder's list may be written meanwhile.
void frmZeit::Speichern() {
    if (exportWaitsFor(Pfad->text())) {
        return; // one export per folder at a time
    }
    if (exportEnds_ == nullptr) {
        exportEnds_ = std::make_shared<ExportEnds>();
    }
    List1->clear();
    auto run = std::make_shared<ExportRun>();
    run->week = FromUtf8(WeekOfYear(Ymd(clock_.today())));
    run->folder = Pfad->text();
    run->fileName = run->folder + ListFileName(run->week, lblUser->text());
    run->lines = weekList(run->week, run->error);
    run->taken = services_.now().time;
    run->ends = exportEnds_;
    exports_.push_back(run);
    showListButton();

    auto refused = [this, run] {
        if (dropExport(run)) {
            tellExport(NotAnswering(run->week, run->folder));
        }
    };
    // A key per folder: a newer export of another folder must not replace this one while it
    // waits for its thread.
    const bool posted = runArchiveJob(
        "export " + run->folder.toStdString(), run->folder,
        [this, run, test = folderTest_] {
            const bool exists = test(run->folder);
            {
                const std::lock_guard lock(run->ends->mutex);
                run->folderExists = exists;
                if (run->abandoned) {
                    // The close has told the user that it was not saved: so it stays.
                    run->done = true;
                    run->ends->ended.notify_all();
                    return std::function<void()>([] {});
                }
            }
            WriteResult written{false, {}};
            if (exists && !run->error) {
                RemoveStaleCopies(run->fileName);
                written = WriteAnsiTextFile(run->fileName, run->lines);
            }
            {
                const std::lock_guard lock(run->ends->mutex);
                run->written = written;
                run->done = true;
            }
            run->ends->ended.notify_all();
            return std::function<void()>([this, run] { finishExport(run); });
        },
        refused);
    if (!posted) {
        run->done = true; // without a worker the folder cannot be reached
        finishExport(run);
    }
}

bool frmZeit::dropExport(const std::shared_ptr<ExportRun>& run) {
    if (std::erase(exports_, run) == 0) {
        return false;
    }
    showListButton();
    return true;
}

void frmZeit::finishExport(const std::shared_ptr<ExportRun>& run) {
    if (dropExport(run)) {
        tellExport(exportReport(*run));
    } // else told already, when the window closed
}

QString frmZeit::exportReport(const ExportRun& run) {
    if (!run.folderExists) {
        return run.fileName + NotSaved;
    }
    if (run.error) {
        return fieldErrorText(*run.error);
    }
    // What the list shows is what the file holds.
    List1->clear();
    List1->addItems(run.lines);
    if (!run.written.ok) {
        const QString notSaved = run.fileName + NotSaved;
        return run.written.reason.isEmpty() ? notSaved : notSaved + u'\n' + run.written.reason;
    }
    lblInfo2->setText(QStringLiteral("Datei wurde gespeichert"));
    QString report = QStringLiteral("Datei ") + run.fileName + QStringLiteral(" wurde gespeichert");
    // The week changed while the folder was waited for (a calc, a typed text): the file holds
    // the values of the click, and the report says of when.
    std::optional<FieldError> error;
    if (weekList(run.week, error) != run.lines) {
        report +=
            QStringLiteral(" (Stand ") + run.taken.toString(QStringLiteral("hh:mm:ss")) + u')';
    }
    return report;
}

void frmZeit::awaitExportAtClose() {
    if (exports_.empty()) {
        return;
    }
    const std::vector<std::shared_ptr<ExportRun>> runs = std::exchange(exports_, {});
    showListButton();
    // One wait for them all: the close ends when the last has ended or the bound is reached.
    std::vector<bool> done;
    {
        std::unique_lock lock(exportEnds_->mutex);
        exportEnds_->ended.wait_for(lock, exportWaitAtClose_, [&runs] {
            return std::all_of(runs.begin(), runs.end(), [](const auto& run) { return run->done; });
        });
        for (const auto& run : runs) {
            done.push_back(run->done);
            if (!run->done) {
                run->abandoned = true;
            }
        }
    }
    QStringList reports;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        reports << (done[i] ? exportReport(*runs[i])
                            : NotAnswering(runs[i]->week, runs[i]->folder));
    }
    tellExport(reports.join(u'\n'));
}

void frmZeit::tellExport(const QString& text) {
    TellUser(services_, text);
}

bool frmZeit::exportWaitsFor(const QString& folder) const {
    return std::any_of(exports_.begin(), exports_.end(),
                       [&folder](const auto& run) { return run->folder == folder; });
}

QString frmZeit::listCaption() const {
    return QStringLiteral("Speichern der Liste für KW ") +
           FromUtf8(WeekOfYear(Ymd(clock_.today())));
}

void frmZeit::showListButton() {
    if (exportWaitsFor(Pfad->text())) {
        // Disabled with the focus, the button would hand it on along the Tab chain.
        focusTrail_->moveOff(cmd_Liste);
        cmd_Liste->setText(QStringLiteral("Liste wird gespeichert …"));
        cmd_Liste->setEnabled(false);
    } else {
        cmd_Liste->setText(listCaption());
        cmd_Liste->setEnabled(true);
    }
}

} // namespace uhr
