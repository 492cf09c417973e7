#include "settings/ini_file.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

// What a person sees in the file: plain texts stay plain, only what an editor or the reader
// could mistake is quoted.
TEST(IniFile, ValuesAreWrittenPlainWhereTheyCan) {
    const struct {
        const char* name;
        const char* text;
        const char* written;
    } rows[] = {
        {"decimal comma", "7,5", "7,5"},
        {"share path", "\\\\fileserver\\PM_Archiv\\", "\\\\fileserver\\PM_Archiv\\"},
        {"semicolon and equals", "a; b=c", "a; b=c"},
        {"umlaut", "Kostenträg.", "Kostenträg."},
        {"quote inside", "sagt \"ja\"", "sagt \"ja\""},
        {"empty", "", ""},
        {"leading blank", " a", "\" a\""},
        {"trailing blank", "a ", "\"a \""},
        {"leading quote", "\"a\"", "\"\\\"a\\\"\""},
        {"line break", "a\nb", "\"a\\nb\""},
        {"other control character", "a\x01", "\"a\\u0001\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(encodeIniValue(QString::fromUtf8(row.text)), QString::fromUtf8(row.written));
    }
}

// Every text of up to three characters from the characters the rules treat specially comes
// back from a written file unchanged.
TEST(IniFile, EveryShortTextRoundTrips) {
    const QString alphabet = QStringLiteral("\"\\ nu0=;#[\n\r\t");
    std::vector<QString> texts = {QString()};
    for (int length = 1; length <= 3; ++length) {
        std::vector<QString> longer;
        for (const QString& text : texts) {
            if (text.size() == length - 1) {
                for (const QChar c : alphabet) {
                    longer.push_back(text + c);
                }
            }
        }
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    int failures = 0;
    for (const QString& text : texts) {
        IniDocument document;
        setIniValue(document, QStringLiteral("Optionen"), QStringLiteral("a"), text);
        const IniDocument back = parseIni(serializeIni(document));
        if (iniValue(back, QStringLiteral("optionen"), QStringLiteral("A")) != text) {
            ADD_FAILURE() << "text " << text.toStdString() << " written as "
                          << serializeIni(document).toStdString();
            if (++failures > 5) {
                break;
            }
        }
    }
    EXPECT_GT(texts.size(), 2000U);
}

TEST(IniFile, ValuesBeforeTheFirstSectionAreKept) {
    const IniDocument document = parseIni(u"frei=1\n[Optionen]\na=2\n");
    EXPECT_EQ(iniValue(document, QString(), QStringLiteral("frei")), "1");
    EXPECT_EQ(serializeIni(document), "frei=1\n\n[Optionen]\na=2\n");
}

// "[]" names the unnamed section; written without its header below another section, its
// values would read back as that one's.
TEST(IniFile, AnUnnamedSectionAfterAnotherKeepsItsHeader) {
    const IniDocument document = parseIni(u"[Optionen]\na=1\n[]\nfrei=2\n");
    const IniDocument back = parseIni(serializeIni(document));
    EXPECT_EQ(iniValue(back, QString(), QStringLiteral("frei")), "2");
    EXPECT_EQ(iniValue(back, QStringLiteral("Optionen"), QStringLiteral("frei")), std::nullopt);
    EXPECT_EQ(serializeIni(document), "[Optionen]\na=1\n\n[]\nfrei=2\n");
}

} // namespace
} // namespace uhr
