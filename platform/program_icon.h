#pragma once

#include <QString>

namespace uhr {

// The program's icon as a PNG of the hicolor theme, size pixels square, for the services that
// are better given a file than a name (dunst finds an icon by name only in the first folder
// holding the theme's index, so not in the program's own prefix): first where the program's
// prefix keeps it, <programFolder>/../share/icons/hicolor/<size>x<size>/apps, then in the data
// folder the program was built to be installed into. Empty when neither holds it.
[[nodiscard]] QString InstalledDataFolder();
[[nodiscard]] QString ProgramIconFile(const QString& programFolder, int size = 48,
                                      const QString& installedData = InstalledDataFolder());

} // namespace uhr
