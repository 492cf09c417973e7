#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace uhr {

// Between Qt's texts and the UTF-8 texts of the pure computations.
[[nodiscard]] inline std::string Utf8(const QString& text) {
    return text.toStdString();
}

[[nodiscard]] inline QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace uhr
