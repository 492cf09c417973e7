/*
 * Splits an Exec value into its arguments in three passes, each working on the result of the one
 * before. The first pass resolves string escapes, the second splits at spaces and removes quotes,
 * the third turns %% into %. A broken rule in any pass gives nullopt for the whole value, never a
 * partial list.
 */
#include "tests/support/desktop_exec.h"

namespace uhr::test {

std::optional<QStringList> execArguments(const QString& value) {
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            line += value[i];
            continue;
        }
        // Steps onto the escaped character; a backslash at the very end has none.
        if (++i == value.size()) {
            return std::nullopt;
        }
        switch (value[i].unicode()) {
        case u's':
            line += u' ';
            break;
        case u'n':
            line += u'\n';
            break;
        case u't':
            line += u'\t';
            break;
        case u'r':
            line += u'\r';
            break;
        case u'\\':
            line += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }
    const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    QStringList arguments;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u' ') {
            if (inArgument) {
                arguments << current;
                current.clear();
                inArgument = false;
            }
            continue;
        }
        // Set before any character is added, so that "" still yields an empty argument.
        inArgument = true;
        if (c == u'"') {
            for (++i;; ++i) {
                if (i == line.size()) {
                    return std::nullopt;
                }
                if (line[i] == u'"') {
                    break;
                }
                if (line[i] == u'\\') {
                    // Escapes are already resolved once here, so a literal backslash inside quotes
                    // takes four in the value: the first pass leaves two, this one leaves one.
                    if (++i == line.size() || !QStringLiteral("\"`$\\").contains(line[i])) {
                        return std::nullopt;
                    }
                } else if (QStringLiteral("`$").contains(line[i])) {
                    return std::nullopt;
                }
                current += line[i];
            }
            // The argument stays open after the closing quote: a"b c"d becomes the single argument
            // ab cd.
            continue;
        }
        if (reserved.contains(c)) {
            return std::nullopt;
        }
        current += c;
    }
    if (inArgument) {
        arguments << current;
    }
    for (QString& argument : arguments) {
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            if (argument[i] == u'%') {
                // Checked after splitting, so quotes do not protect a percent sign: 50%% gives
                // 50%, while %u or a final % fails.
                if (i + 1 == argument.size() || argument[i + 1] != u'%') {
                    return std::nullopt;
                }
                ++i;
            }
            expanded += argument[i];
        }
        argument = expanded;
    }
    return arguments;
}

} // namespace uhr::test
