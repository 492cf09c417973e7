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

// The arguments for QApplication without the size of -geometry (and -qwindowgeometry), which
// Qt would give the first window shown: the clock takes the place ("-geometry 300x200+10+20"
// becomes "-geometry +10+20") and keeps its own square size; a geometry that is only a size goes.
[[nodiscard]] QStringList WithoutWindowSize(const QStringList& arguments);

} // namespace uhr
