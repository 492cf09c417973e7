#include "platform/ansi_text_file.h"

#include <array>
#include <cstddef>

namespace uhr {

namespace {

// Windows-1252 is Latin-1 except for 0x80-0x9F, which hold typographic characters. Windows keeps
// the five bytes it leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) as the C1 controls of the
// same value, so they are listed here as themselves.
constexpr std::array<char16_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

constexpr char kMissing = '?';

char encodeUnit(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<char>(static_cast<unsigned char>(unit));
    }
    for (std::size_t i = 0; i < kHighBlock.size(); ++i) {
        if (kHighBlock[i] == unit) {
            return static_cast<char>(static_cast<unsigned char>(0x80 + i));
        }
    }
    return kMissing;
}

} // namespace

QByteArray ToWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A character outside the Basic Multilingual Plane: none of them is in the code page.
            bytes.append(kMissing);
            ++i;
            continue;
        }
        bytes.append(c.isSurrogate() ? kMissing : encodeUnit(c.unicode()));
    }
    return bytes;
}

QString FromWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(kHighBlock[byte - 0x80]) : QChar(byte);
    }
    return text;
}

WriteResult WriteAnsiTextFile(const QString& path, const QStringList& lines) {
    QByteArray content;
    for (const QString& line : lines) {
        content.append(ToWindows1252(line));
        content.append("\r\n");
    }

    return ReplaceFile(path, content, AtALink::ReplaceLink);
}

} // namespace uhr
