#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace uhr::test {

// The arguments of an Exec value by the Desktop Entry rules: the string escapes first, then
// quoting, then field codes. Nothing when the line breaks a rule, names a field code other
// than %%, or uses a character outside quotes that a shell would read.
[[nodiscard]] std::optional<QStringList> execArguments(const QString& value);

} // namespace uhr::test
