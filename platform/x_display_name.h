#pragma once

#include <QString>

namespace uhr {

// One name for each X display however DISPLAY writes it: ":0", ":0.1", "unix:0" and
// "<host>/unix:0" are all ":0" (the screen and the spelling of a local connection dropped);
// "localhost:0" and "<host>:0" reach the display over TCP (as under ssh -X) and stay displays of
// their own, "localhost:0" and "<host>:0". A name that is no X display (a Wayland socket's) is
// given back as it is.
[[nodiscard]] QString XDisplayIdentity(const QString& display);

} // namespace uhr
