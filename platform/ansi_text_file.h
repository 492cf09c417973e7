#pragma once

#include "platform/file_replace.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace uhr {

// The text in Windows-1252, the code page a German Windows writes text files in. A character the
// code page lacks becomes one "?" (a surrogate pair too); no byte-order mark.
[[nodiscard]] QByteArray ToWindows1252(const QString& text);

// Windows-1252 bytes as text; the five unassigned bytes stay the C1 controls of their value.
[[nodiscard]] QString FromWindows1252(QByteArrayView bytes);

// Writes the lines in Windows-1252, each followed by CR LF (the last one too). An existing file
// is replaced whole or left as it was; a link of that name is replaced, never written through:
// the list goes into a folder that others can write to.
[[nodiscard]] WriteResult WriteAnsiTextFile(const QString& path, const QStringList& lines);

} // namespace uhr
