/*
 * Turns INI bytes into an ordered document and back. Bytes are decoded line by line, then parsed
 * into sections and entries held in vectors, with a hash from each case-folded name to its
 * position. The positions stay right because the code here only appends or overwrites in place;
 * code that erases or reorders must rebuild the hashes. Values go out through encodeIniValue and
 * come in through decodeIniValue, so the two must agree on the escapes.
 */
#include "settings/ini_file.h"

#include "platform/ansi_text_file.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace uhr {

namespace {

bool isControl(char16_t c) {
    return c < 0x20 || c == 0x7f;
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// The inside of a quoted value, or nothing when it is not written by the quoting rules.
std::optional<QString> unescapeQuoted(QStringView inner) {
    QString text;
    text.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == u'"') {
            return std::nullopt;
        }
        if (c != u'\\') {
            text.append(c);
            continue;
        }
        if (++i == inner.size()) {
            return std::nullopt;
        }
        switch (inner[i].unicode()) {
        case u'\\':
            text.append(u'\\');
            break;
        case u'"':
            text.append(u'"');
            break;
        case u'n':
            text.append(u'\n');
            break;
        case u'r':
            text.append(u'\r');
            break;
        case u't':
            text.append(u'\t');
            break;
        case u'u': {
            // i stands on the "u", so i + 4 is the index of the last digit: with "u0041" at i = 0,
            // inner needs at least 5 characters.
            if (i + 4 >= inner.size()) {
                return std::nullopt;
            }
            int code = 0;
            for (int d = 1; d <= 4; ++d) {
                const int digit = hexDigit(inner[i + d]);
                if (digit < 0) {
                    return std::nullopt;
                }
                code = code * 16 + digit;
            }
            // Appends one UTF-16 unit, so an escaped half of a surrogate pair comes back
            // unchanged.
            text.append(QChar(static_cast<char16_t>(code)));
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return text;
}

// Whether the character at i is half of a surrogate pair that is not whole.
bool loneSurrogate(const QString& text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate()) {
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    }
    if (c.isLowSurrogate()) {
        return i == 0 || !text[i - 1].isHighSurrogate();
    }
    return false;
}

// An empty value needs no quotes, since nothing after "=" reads back as empty. A leading quote
// does need them: a value that itself begins and ends with quotes would otherwise lose them on
// reading.
bool needsQuotes(const QString& value) {
    if (value.isEmpty()) {
        return false;
    }
    if (value.front() == u'"' || value.front().isSpace() || value.back().isSpace()) {
        return true;
    }
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Half a pair has no UTF-8 form and would be lost in the file, so it has to be written as
        // an escape.
        if (isControl(value[i].unicode()) || loneSurrogate(value, i)) {
            return true;
        }
    }
    return false;
}

// Names compare without regard to case: the index holds them case-folded.
QString folded(QStringView name) {
    return name.toString().toCaseFolded();
}

// The pointer holds only until the next addSection, which may move the sections in memory.
IniSection* findSection(IniDocument& document, QStringView name) {
    const auto found = document.index.constFind(folded(name));
    return found == document.index.cend() ? nullptr : &document.sections[*found];
}

IniSection& addSection(IniDocument& document, const QString& name) {
    // The size before the push is the new section's position, so the index is filled first.
    document.index.insert(folded(name), document.sections.size());
    document.sections.push_back({name, {}, {}});
    return document.sections.back();
}

void setEntry(IniSection& section, const QString& key, const QString& value) {
    const QString name = folded(key);
    const auto found = section.index.constFind(name);
    if (found == section.index.cend()) {
        section.index.insert(name, section.entries.size());
        section.entries.push_back({key, value});
        return;
    }
    // Takes over the new spelling of the key too; its folded form is the same, so the index still
    // fits.
    section.entries[*found] = {key, value};
}

} // namespace

QString decodeIniBytes(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    // start may equal the size, which stands for the empty line after a final line feed. With
    // "a\nb" (3 bytes) start runs 0, 2, 4 and the loop ends. Cutting at the byte '\n' splits no
    // character, as UTF-8 does not use that byte inside a longer sequence.
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            end = bytes.size();
        }
        const QByteArrayView line(bytes.constData() + start, end - start);
        // A new decoder for each line keeps an error from carrying over to the next one; being
        // stateless, it also counts a sequence cut off at the line's end as an error.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = utf8.decode(line);
        text += utf8.hasError() ? FromWindows1252(line) : decoded;
        if (end < bytes.size()) {
            text += u'\n';
        }
        start = end + 1;
    }
    if (text.startsWith(QChar(0xfeff))) {
        text.remove(0, 1);
    }
    return text;
}

IniDocument parseIni(QStringView text) {
    IniDocument document;
    IniSection* current = nullptr;
    for (QStringView line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) {
            continue;
        }
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.lastIndexOf(u']');
            // The last "]" closes the name, so "[a]b]" gives "a]b" and text behind it is ignored.
            // Without a "]" the rest of the line is the name: "[a" gives "a".
            const QStringView name =
                (close > 0 ? trimmed.sliced(1, close - 1) : trimmed.sliced(1)).trimmed();
            // A header that occurs again continues the earlier section, so its lines join the
            // entries already there.
            current = findSection(document, name);
            if (current == nullptr) {
                current = &addSection(document, name.toString());
            }
            continue;
        }
        // Searches the untrimmed line, because blanks at the end belong to the value. Trimming
        // only served to tell the kind of line.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            continue;
        }
        const QStringView key = line.first(equals).trimmed();
        if (key.isEmpty()) {
            continue;
        }
        if (current == nullptr) {
            // Lines before the first header: no section exists yet.
            current = findSection(document, u"");
            if (current == nullptr) {
                current = &addSection(document, QString());
            }
        }
        setEntry(*current, key.toString(), decodeIniValue(line.sliced(equals + 1)));
    }
    return document;
}

QString serializeIni(const IniDocument& document) {
    QString text;
    for (const IniSection& section : document.sections) {
        if (section.entries.empty()) {
            continue;
        }
        // Judged by the text written so far and not by the position: sections without entries are
        // skipped, so the first one written need not be the first in the document.
        const bool first = text.isEmpty();
        if (!first) {
            text += u'\n';
        }
        // Only the first section may go without its header: the lines of an unnamed one further
        // down would read as the section above it.
        if (!section.name.isEmpty() || !first) {
            text += u'[' + section.name + QStringLiteral("]\n");
        }
        for (const IniEntry& entry : section.entries) {
            text += entry.key + u'=' + encodeIniValue(entry.value) + u'\n';
        }
    }
    return text;
}

std::optional<QString> iniValue(const IniDocument& document, const QString& section,
                                const QString& key) {
    const auto s = document.index.constFind(folded(section));
    if (s == document.index.cend()) {
        return std::nullopt;
    }
    const IniSection& found = document.sections[*s];
    const auto e = found.index.constFind(folded(key));
    if (e == found.index.cend()) {
        return std::nullopt;
    }
    return found.entries[*e].value;
}

void setIniValue(IniDocument& document, const QString& section, const QString& key,
                 const QString& value) {
    IniSection* target = findSection(document, section);
    if (target == nullptr) {
        target = &addSection(document, section);
    }
    setEntry(*target, key, value);
}

// The counterpart of decodeIniValue. Backslashes are escaped only inside quotes: C:\new has no
// need of them and is written as it stands, while the same text with a blank in front becomes "
// C:\\new" in quotes.
QString encodeIniValue(const QString& value) {
    if (!needsQuotes(value)) {
        return value;
    }
    QString written = QStringLiteral("\"");
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case u'\\':
            written += u"\\\\";
            break;
        case u'"':
            written += u"\\\"";
            break;
        case u'\n':
            written += u"\\n";
            break;
        case u'\r':
            written += u"\\r";
            break;
        case u'\t':
            written += u"\\t";
            break;
        default:
            if (isControl(c.unicode()) || loneSurrogate(value, i)) {
                written += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                written += c;
            }
        }
    }
    written += u'"';
    return written;
}

QString decodeIniValue(QStringView written) {
    if (written.size() >= 2 && written.front() == u'"' && written.back() == u'"') {
        // When the inside breaks the quoting rules, the text is kept with its outer quotes: "a"b"
        // has a bare quote in the middle and comes back whole. The size check above keeps a single
        // quote character from counting as both the opening and the closing one.
        if (std::optional<QString> text = unescapeQuoted(written.sliced(1, written.size() - 2))) {
            return *text;
        }
    }
    return written.toString();
}

} // namespace uhr
