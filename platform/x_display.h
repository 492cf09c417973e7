#pragma once

#include <QString>

namespace uhr {

// The name of Qt's platform for X11 where the system has X11 ("xcb"); empty elsewhere (Windows).
[[nodiscard]] QString X11Platform();

// True when the X display of that name (DISPLAY's when empty) accepts a connection.
[[nodiscard]] bool XDisplayAnswers(const QString& name = {});

} // namespace uhr
