#pragma once

#include <QDir>
#include <QString>

namespace uhr {

// The value data that names the program for the autostart: its folder, a separator unless the
// folder already ends in one (a root folder), and its file name, all in double quotes so that a
// path with blanks stays one path. With the Windows separator "\" the file name goes without
// its extension (Windows finds the program under that name); elsewhere it stays whole. Qt's "/"
// counts as a separator everywhere.
[[nodiscard]] QString autoRunValueData(const QString& folder, const QString& fileName,
                                       QChar separator = QDir::separator());

// Registers the program named by sPath (value data as above; the quotes are optional) to start
// when the user logs on, under the name sDescr. True when the entry was written.
// Linux: the XDG autostart entry "<configFolder>/autostart/<sDescr>.desktop", whose Exec line
// runs exactly that one program; a path that is not absolute or holds control characters is
// refused. Windows: the value sDescr under HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Run;
// configFolder is not used.
bool SetAutoRun(const QString& configFolder, const QString& sDescr, const QString& sPath);

// Removes the registration sDescr. True when there was one and it is gone.
bool RemoveAutoRun(const QString& configFolder, const QString& sDescr);

// Linux: where SetAutoRun puts the entry.
[[nodiscard]] QString autoStartEntryPath(const QString& configFolder, const QString& sDescr);

} // namespace uhr
