#pragma once

#include <QString>

namespace uhr {

// The list's file name "KWnn_<user>.xls" for the week "nn". The user's name must not lead into
// another folder nor put control characters into the name, and the whole name must fit the 255
// bytes a file system allows: the name is cut at a character, "KWnn_" and ".xls" stay.
[[nodiscard]] QString ListFileName(const QString& week, QString user);

} // namespace uhr
