#include "app/command_line.h"

#include <gtest/gtest.h>

#include <utility>

namespace uhr {
namespace {

TEST(ReadCommandLine, TwoOptionsAndNothingElse) {
    const struct {
        const char* name;
        QStringList arguments;
        bool run;
        int exitCode;
        const char* out;   // the start of standard output
        const char* error; // the start of standard error
    } rows[] = {
        {"no argument starts the clock", {"uhr"}, true, 0, "", ""},
        {"help", {"uhr", "--help"}, false, 0, "Aufruf: uhr [--help | --version]\n", ""},
        {"help, short", {"uhr", "-h"}, false, 0, "Aufruf: uhr", ""},
        {"version", {"uhr", "--version"}, false, 0, "Uhr 1.2.3\n", ""},
        {"version, short", {"uhr", "-v"}, false, 0, "Uhr 1.2.3\n", ""},
        {"unknown option", {"uhr", "--frob"}, false, 2, "", "uhr: unbekannte Option „--frob“\n"},
        {"unknown short option", {"uhr", "-x"}, false, 2, "", "uhr: unbekannte Option „-x“\n"},
        {"a file", {"uhr", "Zeit.ini"}, false, 2, "", "uhr: unerwartetes Argument „Zeit.ini“\n"},
        {"help and more", {"uhr", "--help", "weg"}, false, 2, "", "uhr: unerwartetes Argument"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLineAnswer answer = ReadCommandLine(row.arguments, "1.2.3");
        EXPECT_EQ(answer.run, row.run);
        EXPECT_EQ(answer.exitCode, row.exitCode);
        for (const auto& [told, expected] :
             {std::pair{answer.standardOut, row.out}, std::pair{answer.standardError, row.error}}) {
            if (*expected == '\0') {
                EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            } else {
                EXPECT_TRUE(told.startsWith(QString::fromUtf8(expected))) << told.toStdString();
            }
        }
    }
}

} // namespace
} // namespace uhr
