#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

namespace uhr {

// The INI text of one application's settings, read and written by our own rules because
// QSettings' INI format does not keep texts verbatim: it reads an unquoted "7,5" as a list,
// cuts a value at ";", trims blanks, takes backslashes as escapes, compares names with regard
// to case and percent-escapes "(" in names.
//
// Reading, line by line:
// - "[name]" starts a section; lines before the first one belong to the section "".
// - "name=text": the name is trimmed, the text is everything after the first "=", kept exactly,
//   so a hand-edited value may hold blanks, ",", ";", "=", backslashes and quotes.
// - A text that begins and ends with a double quote and in between uses only the escapes
//   \\ \" \n \r \t \uXXXX (and no bare quote) is that quoted text, unescaped; any other text is
//   taken as it stands.
// - Blank lines, lines starting with ";" or "#", and lines without "=" are skipped.
// - Sections and names compare without regard to case; a later line of the same name wins.
// Writing puts out the sections and values in order, each value unquoted unless it needs the
// quotes (outer blanks, a leading quote, control characters), as UTF-8 with LF line ends.
// Comments and skipped lines are not kept.

struct IniEntry {
    QString key;
    QString value;
};

struct IniSection {
    QString name;
    std::vector<IniEntry> entries;
    // Where each name is in entries, by its case-folded spelling: a look-up is not a search.
    QHash<QString, std::size_t> index;
};

struct IniDocument {
    std::vector<IniSection> sections;
    QHash<QString, std::size_t> index;
};

// The file's bytes as text, each line on its own: UTF-8 where the line is valid UTF-8,
// Windows-1252 where it is not (a line added by an older editor), so that one foreign line
// changes no other. A leading byte order mark is dropped.
[[nodiscard]] QString decodeIniBytes(const QByteArray& bytes);

[[nodiscard]] IniDocument parseIni(QStringView text);
[[nodiscard]] QString serializeIni(const IniDocument& document);

[[nodiscard]] std::optional<QString> iniValue(const IniDocument& document, const QString& section,
                                              const QString& key);

// Sets the value under the name given: an existing value of that name in any spelling is
// replaced in its place, a new one goes to the end of its section, a new section to the end.
void setIniValue(IniDocument& document, const QString& section, const QString& key,
                 const QString& value);

// How a value is written after "name=", and back.
[[nodiscard]] QString encodeIniValue(const QString& value);
[[nodiscard]] QString decodeIniValue(QStringView written);

} // namespace uhr
