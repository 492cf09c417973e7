/*
 * Builds the content of a numbered save and recognises it again. The texts are computed from the
 * save number alone, so a reader needs no record of what was written: it takes a candidate number
 * from one place, builds that save anew and compares the whole. The two search patterns depend on
 * the wording of the builders and must change with them.
 */
#include "tests/soak/soak_content.h"

#include "platform/ansi_text_file.h"
#include "settings/settings_store.h"

#include <QRegularExpression>

namespace uhr::soak {

namespace {

// About 400 characters that the INI writer must quote or keep as they are.
QString Payload(std::uint64_t n, int key) {
    QString text = QStringLiteral(" Speicherung %1 Wert %2 \"Zitat\"; a=b Kostenträger Größe ")
                       .arg(n)
                       .arg(key);
    // The filler repeats n * 31 + key, "65;" for save 2 and key 3, so it also differs between
    // saves and keys.
    while (text.size() < 400) {
        text += QStringLiteral("%1;").arg(n * 31 + static_cast<std::uint64_t>(key));
    }
    return text + u' ';
}

const QRegularExpression& SaveNumberPattern() {
    static const QRegularExpression pattern(QStringLiteral("^ Speicherung (\\d+) "));
    return pattern;
}

} // namespace

std::vector<std::pair<ZeitKey, QString>> sheetValues(std::uint64_t n) {
    std::vector<std::pair<ZeitKey, QString>> values;
    for (int key = 0; key < 22; ++key) {
        values.emplace_back(static_cast<ZeitKey>(key), Payload(n, key));
    }
    return values;
}

std::optional<std::uint64_t> sheetSaveNumber(const SettingsStore& store) {
    const QRegularExpressionMatch match =
        SaveNumberPattern().match(readSetting(store, static_cast<ZeitKey>(0)));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const std::uint64_t n = match.captured(1).toULongLong();
    // Key 0 only proposes n. It is compared again here, because the pattern looks at no more than
    // its start.
    for (const auto& [key, text] : sheetValues(n)) {
        if (readSetting(store, key) != text) {
            return std::nullopt;
        }
    }
    return n;
}

QStringList listLines(std::uint64_t n) {
    QStringList lines{
        QStringLiteral("KW 23"),
        QStringLiteral("Tag\t[h]\tKostenträger\tTätigkeit\tKW 23"),
        QString(58, u'*'),
    };
    const char* const days[] = {"Mon", "Die", "Mit", "Don", "Fre"};
    for (int day = 0; day < 5; ++day) {
        lines << QStringLiteral("%1\t 7.75\tKST %2\t%3")
                     .arg(QLatin1String(days[day]))
                     .arg(n)
                     .arg(Payload(n, day).repeated(5));
    }
    return lines;
}

QByteArray listBytes(std::uint64_t n) {
    QByteArray bytes;
    for (const QString& line : listLines(n)) {
        bytes += ToWindows1252(line) + "\r\n";
    }
    return bytes;
}

std::optional<std::uint64_t> listSaveNumber(const QByteArray& bytes) {
    // The pattern is plain ASCII, which reads the same in Latin-1 and Windows-1252, so no exact
    // decoding is needed to find the number.
    static const QRegularExpression pattern(QStringLiteral("\nMon\t 7\\.75\tKST (\\d+)\t"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(bytes));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const std::uint64_t n = match.captured(1).toULongLong();
    // Digits too large for 64 bits became 0 above and fail here, as the rebuilt list says "KST 0".
    if (bytes != listBytes(n)) {
        return std::nullopt;
    }
    return n;
}

} // namespace uhr::soak
