#pragma once

#include <QString>
#include <QStringList>

namespace uhr {

// What the command line asks for. The program takes no arguments but these two; anything else is
// refused before a window or a connection to the display is made.
struct CommandLineAnswer {
    bool run = true;     // start the clock
    int exitCode = 0;    // when not
    QString standardOut; // to print first
    QString standardError;
};

// arguments as main gets them, the program's name first.
[[nodiscard]] CommandLineAnswer ReadCommandLine(const QStringList& arguments,
                                                const QString& version);

} // namespace uhr
