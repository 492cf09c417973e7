/*
 * Feeds argument lists to three functions and compares what comes back, without starting the
 * program or needing a display. ReadCommandLine turns a list into an answer: whether to run, the
 * exit code, the text for each output stream, and the platform and display asked for. WithPlatform
 * and WithoutWindowSize each turn a list into a new one. Every test walks a table of independent
 * rows, so a new case is one more row, and SCOPED_TRACE puts the row's name into a failure's
 * message.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <utility>

namespace uhr {
namespace {

// An option of Qt's takes its value with it: in "-platform xcb -x" the complaint is about -x, not
// xcb, and "-title Zeit.ini" runs although Zeit.ini alone ends with 2. A wrong argument outweighs
// --help, and an unknown option is named as it was typed, dashes and "=3" included.
TEST(ReadCommandLine, ItsOwnOptionsQtsOptionsAndNothingElse) {
    // A row that runs has exit code 0 and two silent streams. One that does not run has either 0
    // with text on standard output or 2 with text on standard error.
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
        {"unknown option with one dash, as given",
         {"uhr", "-frob"},
         false,
         2,
         "",
         "uhr: unbekannte Option „-frob“\n"},
        {"unknown option with a value, as given",
         {"uhr", "--frob=3"},
         false,
         2,
         "",
         "uhr: unbekannte Option „--frob=3“\n"},
        {"unknown option after Qt's",
         {"uhr", "-platform", "xcb", "-x"},
         false,
         2,
         "",
         "uhr: unbekannte Option „-x“\n"},
        {"Qt's option without its value",
         {"uhr", "-platform"},
         false,
         2,
         "",
         "uhr: fehlender Wert nach „-platform“\n"},
        {"Qt's platform", {"uhr", "-platform", "xcb"}, true, 0, "", ""},
        {"Qt's platform, two dashes", {"uhr", "--platform", "offscreen"}, true, 0, "", ""},
        {"Qt's display", {"uhr", "-display", ":1"}, true, 0, "", ""},
        {"Qt's geometry, style and more",
         {"uhr", "-geometry", "200x200+10+10", "-style=Fusion", "-reverse", "-name", "Uhr2",
          "-qwindowtitle", "Uhr"},
         true,
         0,
         "",
         ""},
        {"Qt's option's value is no argument of ours",
         {"uhr", "-title", "Zeit.ini"},
         true,
         0,
         "",
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The version is passed in, so the version rows do not change with the program's own.
        const CommandLineAnswer answer = ReadCommandLine(row.arguments, "1.2.3");
        EXPECT_EQ(answer.run, row.run);
        EXPECT_EQ(answer.exitCode, row.exitCode);
        // Both pairs must have the same type, or the braced list cannot be looped over.
        for (const auto& [told, expected] :
             {std::pair{answer.standardOut, row.out}, std::pair{answer.standardError, row.error}}) {
            // Any text starts with the empty string, so silence needs its own check; with
            // startsWith alone a stray message would pass.
            if (*expected == '\0') {
                EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            } else {
                EXPECT_TRUE(told.startsWith(QString::fromUtf8(expected))) << told.toStdString();
            }
        }
    }
}

// The platform and display asked for are the last ones given, as Qt takes them.
TEST(ReadCommandLine, TellsThePlatformAndTheDisplayAskedFor) {
    // An empty string stands for "not asked for". The display comes back as written: "host:2.0"
    // keeps its screen number.
    const struct {
        const char* name;
        QStringList arguments;
        const char* platform;
        const char* display;
    } rows[] = {
        {"none", {"uhr"}, "", ""},
        {"platform", {"uhr", "-platform", "wayland"}, "wayland", ""},
        {"platform with =", {"uhr", "--platform=minimal"}, "minimal", ""},
        {"the last platform", {"uhr", "-platform", "wayland", "-platform", "xcb"}, "xcb", ""},
        {"display", {"uhr", "-display", ":1", "-geometry", "+0+0"}, "", ":1"},
        {"both", {"uhr", "--display", "host:2.0", "-platform", "xcb"}, "xcb", "host:2.0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLineAnswer answer = ReadCommandLine(row.arguments, "1.2.3");
        // Stops the whole test, not just this row, and shows why the arguments were refused.
        ASSERT_TRUE(answer.run) << answer.standardError.toStdString();
        EXPECT_EQ(answer.platform, QString::fromUtf8(row.platform));
        EXPECT_EQ(answer.display, QString::fromUtf8(row.display));
    }
}

// QApplication is given the platform chosen, once, in place of every one asked for.
TEST(WithPlatform, ReplacesEveryPlatformOptionByTheOneChosen) {
    // An empty choice leaves the list as it is. Otherwise the first platform option is replaced
    // where it stands and later ones go with their values: "-platform a --platform b" becomes
    // "-platform xcb". With none given, the pair is added at the end. "--platform=wayland" also
    // comes back as two arguments.
    const struct {
        const char* name;
        QStringList arguments;
        const char* platform;
        QStringList expected;
    } rows[] = {
        {"nothing chosen", {"uhr", "-platform", "wayland"}, "", {"uhr", "-platform", "wayland"}},
        {"none given", {"uhr"}, "xcb", {"uhr", "-platform", "xcb"}},
        {"one given",
         {"uhr", "-platform", "wayland", "-geometry", "+1+1"},
         "xcb",
         {"uhr", "-platform", "xcb", "-geometry", "+1+1"}},
        {"two dashes and =",
         {"uhr", "--platform=wayland", "-display", ":1"},
         "xcb",
         {"uhr", "-platform", "xcb", "-display", ":1"}},
        {"two given",
         {"uhr", "-platform", "a", "--platform", "b"},
         "xcb",
         {"uhr", "-platform", "xcb"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WithPlatform(row.arguments, QString::fromUtf8(row.platform)), row.expected);
    }
}

// QApplication is given the place of -geometry, never its size: the clock stays square.
TEST(WithoutWindowSize, KeepsThePlaceOfAGeometryAndDropsItsSize) {
    // The place begins at the first sign after the size, and the sign stays: "300x200-10-20"
    // becomes "-10-20". Where no place is left, or the value is missing, the option goes too,
    // since a lone "-geometry" would take the next argument as its value. A "-geometry" that is
    // itself the value of -name, or that follows "--", is not an option and stays.
    const struct {
        const char* name;
        QStringList arguments;
        QStringList expected;
    } rows[] = {
        {"none", {"uhr", "-display", ":1"}, {"uhr", "-display", ":1"}},
        {"size and place", {"uhr", "-geometry", "300x200+10+20"}, {"uhr", "-geometry", "+10+20"}},
        {"only a size", {"uhr", "-geometry", "300x200", "-reverse"}, {"uhr", "-reverse"}},
        {"only a place", {"uhr", "-geometry", "+5+6"}, {"uhr", "-geometry", "+5+6"}},
        {"from the right and bottom edges",
         {"uhr", "-geometry", "300x200-10-20"},
         {"uhr", "-geometry", "-10-20"}},
        {"two dashes and =",
         {"uhr", "--geometry=300x200+1+2", "-style", "Fusion"},
         {"uhr", "-geometry", "+1+2", "-style", "Fusion"}},
        {"Qt's own name",
         {"uhr", "-qwindowgeometry", "10x10+3+4"},
         {"uhr", "-qwindowgeometry", "+3+4"}},
        {"X's leading =", {"uhr", "-geometry", "=300x200+7+8"}, {"uhr", "-geometry", "+7+8"}},
        {"the value of another option stays",
         {"uhr", "-title", "300x200", "-name", "-geometry"},
         {"uhr", "-title", "300x200", "-name", "-geometry"}},
        {"nothing after --", {"uhr", "--", "-geometry", "1x1"}, {"uhr", "--", "-geometry", "1x1"}},
        {"after an option without a value",
         {"uhr", "-reverse", "-geometry", "300x200+1+2"},
         {"uhr", "-reverse", "-geometry", "+1+2"}},
        {"without its value at the end", {"uhr", "-geometry"}, {"uhr"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Compares whole lists, so a lost, doubled or moved argument fails as well.
        EXPECT_EQ(WithoutWindowSize(row.arguments), row.expected);
    }
}

} // namespace
} // namespace uhr
