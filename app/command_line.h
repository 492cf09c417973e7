#pragma once

#include <QString>
#include <QStringList>

namespace uhr {

// What the command line asks for. The program's own options are --help and --version; Qt's
// standard options (-platform, -display, -geometry, -style, …) pass to QApplication. Anything else
// is refused before a window or a connection to the display is made.
struct CommandLineAnswer {
    bool run = true;     // start the clock
    int exitCode = 0;    // when not
    QString standardOut; // to print first
    QString standardError;
    QString platform; // the value of -platform, when given
    QString display;  // the value of -display, when given
};

// arguments as main gets them, the program's name first.
[[nodiscard]] CommandLineAnswer ReadCommandLine(const QStringList& arguments,
                                                const QString& version);

// The arguments for QApplication: these, with every -platform option (and its value) replaced by
// one "-platform <platform>" after the program's name; unchanged when platform is empty.
[[nodiscard]] QStringList WithPlatform(const QStringList& arguments, const QString& platform);

} // namespace uhr
