#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace uhr {

// While it lives, a window manager's request to close the window (the title bar's close, xdotool
// windowclose), which Qt drops while a modal box blocks the window, runs onClose instead. Only
// on X11; elsewhere it does nothing.
class CloseRequestWatch {
public:
    CloseRequestWatch(QWidget& window, std::function<void()> onClose);
    ~CloseRequestWatch();
    CloseRequestWatch(const CloseRequestWatch&) = delete;
    CloseRequestWatch& operator=(const CloseRequestWatch&) = delete;

    class Filter;

private:
    std::unique_ptr<Filter> filter_;
};

} // namespace uhr
