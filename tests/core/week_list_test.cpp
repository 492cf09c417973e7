#include "core/week_list.h"

#include <gtest/gtest.h>

#include <string>

namespace uhr {
namespace {

const std::string Example = "KW 23\r\n"
                            "Tag\t[h]\tKostentr\xe4ger\tT\xe4tigkeit\tKW 23\r\n" +
                            std::string(58, '*') +
                            "\r\n"
                            "Mon\t 7.75\tKostentr\xe4g.\tMontag\r\n"
                            "Die\t 7\tsiehe SAP\tDienstag\r\n"
                            "Mit\t .5\tsiehe SAP\tMittwoch\r\n"
                            "Don\t-.25\tsiehe SAP\tDonnerstag\r\n"
                            "Fre\t 9\tsiehe SAP\t\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(ReadWeekList, OurListAsTheExportWritesIt) {
    const std::optional<WeekListHours> list = ReadWeekList(Example);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->week, 23);
    EXPECT_EQ(list->hours, (std::array<double, 5>{7.75, 7, 0.5, -0.25, 9}));
}

// Anything that is not one of our lists is not read, never guessed at.
TEST(ReadWeekList, AnythingElseIsNoList) {
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"line ends of LF only", Replaced(Replaced(Example, "\r\n", "\n"), "\r\n", "\n")},
        {"a ninth line", Example + "Sam\t 1\t\t\r\n"},
        {"no end of the last line", Example.substr(0, Example.size() - 2)},
        {"a week of one digit", Replaced(Example, "KW 23\r\n", "KW 3\r\n")},
        {"the header of another week", Replaced(Example, "\tKW 23\r\n", "\tKW 24\r\n")},
        {"57 asterisks", Replaced(Example, std::string(58, '*'), std::string(57, '*'))},
        {"days out of order", Replaced(Example, "Die\t", "Mit\t")},
        {"hours with a comma", Replaced(Example, " 7.75", " 7,75")},
        {"hours without the sign's blank", Replaced(Example, " 7.75", "7.75")},
        {"no digit", Replaced(Example, " 7.75", " .")},
        {"a fifth column", Replaced(Example, "\tMontag", "\tMontag\tmehr")},
        {"UTF-8 header", Replaced(Example, "Kostentr\xe4ger", "Kostentr\xc3\xa4ger")},
        {"week 54", Replaced(Replaced(Example, "KW 23\r\n", "KW 54\r\n"), "\tKW 23", "\tKW 54")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ReadWeekList(row.bytes).has_value());
    }
}

} // namespace
} // namespace uhr
