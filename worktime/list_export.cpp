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

// The list's file name "KWnn_<user>.xls". The user's name must not lead into another folder nor
// put control characters into the name, and the whole name must fit the 255 bytes a file system
// allows: the name is cut at a character, "KWnn_" and ".xls" stay.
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
    const QString fileName = folder + ListFileName(week, lblUser->text());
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
