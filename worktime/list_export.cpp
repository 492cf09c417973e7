#include "worktime/work_time_window.h"

#include "worktime/archive_folder.h"
#include "worktime/list_file.h"
#include "worktime/widgets.h"
#include "widgets/clock_link.h"
#include "core/calendar_week.h"
#include "platform/ansi_text_file.h"
#include "platform/services.h"

namespace uhr {

namespace {

// A tab or line break inside a field would shift the columns of the list: one blank instead.
QString Cell(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

const QString NotSaved = QStringLiteral(" nicht speicherbar ! Datei wurde nicht gespeichert !");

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

void frmZeit::List1_Click() {
    List1->hide();
}

// The folder test and the write wait for the archive folder, which may be a network folder that
// stops answering: they run on the worker, and the steps that touch the window run here when
// the step before them has ended, in the same order. Meanwhile the clock ticks and the button
// takes no second click.
void frmZeit::Speichern() {
    if (exporting_) {
        return; // one export at a time
    }
    List1->clear();
    const QString week = FromUtf8(WeekOfYear(Ymd(clock_.today())));
    const QString folder = Pfad->text();
    const QString fileName = folder + ListFileName(week, lblUser->text());

    // The week as it is at the click.
    std::array<std::string, 5> hours;
    const std::optional<FieldError> error = ListHours(fields(), hours, numberFormat());
    QStringList lines;
    if (!error) {
        const QString weekCaption = QStringLiteral("KW ") + week;
        lines << weekCaption << QStringLiteral("Tag\t[h]\tKostenträger\tTätigkeit\t") + weekCaption
              << QString(58, u'*');
        for (std::size_t i = 0; i < 5; ++i) {
            lines << lblWoche[i]->text().left(3) + u'\t' + FromUtf8(hours[i]) + u'\t' +
                         Cell(txt_KTRAEGER[i]->text()) + u'\t' + Cell(Text1[i]->text());
        }
    }

    showExporting(true);
    const bool posted =
        runArchiveJob("export", [this, test = folderTest_, folder, fileName, lines, error] {
            const bool exists = test(folder);
            return std::function<void()>([this, fileName, lines, error, exists] {
                exportTested(fileName, lines, error, exists);
            });
        });
    if (!posted) {
        exportTested(fileName, lines, error, false);
    }
}

void frmZeit::exportTested(const QString& fileName, const QStringList& lines,
                           const std::optional<FieldError>& error, bool folderExists) {
    if (!folderExists) {
        showExporting(false);
        services_.messages->inform(ProgramTitle, fileName + NotSaved);
        return;
    }
    if (error) {
        showExporting(false);
        reportFieldError(*error);
        return;
    }
    // What the list shows is what the file holds.
    List1->addItems(lines);
    const bool posted = runArchiveJob("export", [this, fileName, lines] {
        RemoveStaleCopies(fileName);
        const WriteResult written = WriteAnsiTextFile(fileName, lines);
        return std::function<void()>(
            [this, fileName, written] { exportWritten(fileName, written); });
    });
    if (!posted) {
        exportWritten(fileName, {false, {}});
    }
}

void frmZeit::exportWritten(const QString& fileName, const WriteResult& written) {
    showExporting(false);
    if (!written.ok) {
        const QString notSaved = fileName + NotSaved;
        services_.messages->inform(
            ProgramTitle, written.reason.isEmpty() ? notSaved : notSaved + u'\n' + written.reason);
        return;
    }
    lblInfo2->setText(QStringLiteral("Datei wurde gespeichert"));
    services_.messages->inform(ProgramTitle, QStringLiteral("Datei ") + fileName +
                                                 QStringLiteral(" wurde gespeichert"));
}

void frmZeit::showExporting(bool exporting) {
    exporting_ = exporting;
    if (exporting) {
        listCaption_ = cmd_Liste->text();
        cmd_Liste->setText(QStringLiteral("Liste wird gespeichert …"));
        cmd_Liste->setEnabled(false);
    } else {
        cmd_Liste->setText(listCaption_);
        cmd_Liste->setEnabled(true);
    }
}

} // namespace uhr
