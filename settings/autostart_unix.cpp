#include "settings/autostart.h"

#include "platform/file_replace.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace uhr {

namespace {

bool unwritable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return true;
        }
        // Half a surrogate pair has no UTF-8 form: the file would name another program.
        if (c.isHighSurrogate() && (i + 1 == text.size() || !text[i + 1].isLowSurrogate())) {
            return true;
        }
        if (c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate())) {
            return true;
        }
    }
    return false;
}

bool validName(const QString& sDescr) {
    return !sDescr.isEmpty() && sDescr != u"." && sDescr != u".." && !sDescr.contains(u'/') &&
           !unwritable(sDescr);
}

// The program inside the value data's quotes. Only an absolute path names one program
// whatever the search path holds.
std::optional<QString> programPath(const QString& sPath) {
    QString path = sPath;
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) {
        path = path.sliced(1, path.size() - 2);
    }
    if (!path.startsWith(u'/') || unwritable(path)) {
        return std::nullopt;
    }
    return path;
}

// A value of the Desktop Entry type string: only the backslash needs its escape, since
// control characters were refused, and a blank at either end, which a reader would trim.
QString desktopString(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    if (escaped.startsWith(u' ')) {
        escaped.replace(0, 1, QStringLiteral("\\s"));
    }
    if (escaped.endsWith(u' ')) {
        escaped.replace(escaped.size() - 1, 1, QStringLiteral("\\s"));
    }
    return escaped;
}

// The program as the one argument of an Exec line: in double quotes, with ", `, $ and \ escaped
// by a backslash, a literal % doubled, then escaped as a string value. GLib looks the first word
// up on disk before it undoes the doubling, so a path with a % follows "env", which then starts
// it.
QString execValue(const QString& program) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted += u'"';
    if (program.contains(u'%')) {
        quoted.replace(u'%', QStringLiteral("%%"));
        quoted.prepend(QStringLiteral("env "));
    }
    return desktopString(quoted);
}

} // namespace

bool SetAutoRun(const QString& configFolder, const QString& sDescr, const QString& sPath) {
    const std::optional<QString> program = programPath(sPath);
    if (!program || !validName(sDescr)) {
        return false;
    }
    std::error_code created;
    std::filesystem::create_directories(
        QFile::encodeName(configFolder + QStringLiteral("/autostart")).toStdString(), created);
    if (created) {
        return false;
    }
    // As the menu entry describes the program; TryExec lets the session skip the entry once the
    // program is gone.
    const QString entry =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=%1\n"
                       "Comment=Round analog clock on the desktop, with a weekly time sheet\n"
                       "Comment[de]=Runde Analoguhr auf dem Schreibtisch, mit "
                       "Wochen-Arbeitszeitblatt\n"
                       "Icon=de.uhrzeit.Uhr\n"
                       "TryExec=%2\n"
                       "Exec=%3\n"
                       "Terminal=false\n"
                       "X-GNOME-Autostart-enabled=true\n")
            .arg(desktopString(sDescr), desktopString(*program), execValue(*program));
    return ReplaceFile(autoStartEntryPath(configFolder, sDescr), entry.toUtf8(),
                       AtALink::WriteThrough)
        .ok;
}

bool RemoveAutoRun(const QString& configFolder, const QString& sDescr) {
    return validName(sDescr) && QFile::remove(autoStartEntryPath(configFolder, sDescr));
}

} // namespace uhr
