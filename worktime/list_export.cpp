#include "worktime/work_time_window.h"

#include "worktime/widgets.h"
#include "clock/clock_link.h"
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

// The user's name as part of a file name: it must not lead into another folder.
QString FileNamePart(QString name) {
    return name.replace(u'/', u'_').replace(u'\\', u'_');
}

} // namespace

void frmZeit::cmd_Liste_Click() {
    List1->show();
    List1->move(Px(5850), Px(1890));
    List1->raise();
    Speichern();
}

void frmZeit::List1_Click() {
    List1->hide();
}

void frmZeit::Speichern() {
    List1->clear();
    const QString week = FromUtf8(WeekOfYear(Ymd(clock_.today())));
    const QString folder = Pfad->text();
    const QString fileName = folder + QStringLiteral("KW") + week + u'_' +
                             FileNamePart(lblUser->text()) + QStringLiteral(".xls");
    const QString notSaved = fileName + QStringLiteral(" nicht speicherbar ! Datei wurde nicht "
                                                       "gespeichert !");

    bool folderExists = false;
    {
        const BusyPointer busy; // a network folder may keep us waiting
        folderExists = folderTest_(folder);
    }
    if (!folderExists) {
        services_.messages->inform(ProgramTitle, notSaved);
        return;
    }
    std::array<std::string, 5> hours;
    if (const auto error = ListHours(fields(), hours, numberFormat())) {
        reportFieldError(*error);
        return;
    }

    const QString weekCaption = QStringLiteral("KW ") + week;
    QStringList lines{
        weekCaption,
        QStringLiteral("Tag\t[h]\tKostenträger\tTätigkeit\t") + weekCaption,
        QString(58, u'*'),
    };
    for (std::size_t i = 0; i < 5; ++i) {
        lines << lblWoche[i]->text().left(3) + u'\t' + FromUtf8(hours[i]) + u'\t' +
                     Cell(txt_KTRAEGER[i]->text()) + u'\t' + Cell(Text1[i]->text());
    }
    // What the list shows is what the file holds.
    List1->addItems(lines);

    RemoveStaleCopies(fileName);
    const WriteResult written = WriteAnsiTextFile(fileName, lines);
    if (!written.ok) {
        services_.messages->inform(
            ProgramTitle, written.reason.isEmpty() ? notSaved : notSaved + u'\n' + written.reason);
        return;
    }
    lblInfo2->setText(QStringLiteral("Datei wurde gespeichert"));
    services_.messages->inform(ProgramTitle, QStringLiteral("Datei ") + fileName +
                                                 QStringLiteral(" wurde gespeichert"));
}

} // namespace uhr
