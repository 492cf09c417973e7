#include "clock/clock_window.h"

#include "platform/window_flags.h"

#include <QApplication>
#include <QTimer>

namespace uhr {

namespace {
constexpr int ModalRetryMs = 250;
} // namespace

// The window's visual: with an alpha channel while a compositor runs, opaque otherwise. X11 gives
// a window its visual when it is made, so a change of compositor makes the native window anew.

void Uhr::setSmoothEdge(bool smooth) {
    smoothEdge_ = smooth;
    setAttribute(Qt::WA_TranslucentBackground, smooth);
    // Set by the translucent background; an opaque window is drawn over every pixel anyway.
    setAttribute(Qt::WA_NoSystemBackground, smooth);
    setAttribute(Qt::WA_OpaquePaintEvent, !smooth);
}

void Uhr::followCompositor(bool runs) {
    if (runs == smoothEdge_) {
        return;
    }
    if (!testAttribute(Qt::WA_WState_Created)) {
        setSmoothEdge(runs);
        return;
    }
    if (QApplication::activeModalWidget() != nullptr) {
        // A box stands over the clock, a window of the clock's own: a new clock would be above
        // it. Made anew once the box is closed, for the compositor as it is then.
        QTimer::singleShot(ModalRetryMs, this, [this] { followCompositor(CompositorRuns()); });
        return;
    }
    const bool shown = isVisible();
    const bool active = isActiveWindow();
    const QRect place = geometry();
    if (shown) {
        hide();
    }
    destroy();
    setSmoothEdge(runs);
    setGeometry(place);
    if (!shown) {
        return;
    }
    SetNoCompositorShadow(*this);
    SetSkipTaskbar(*this);
    SetKeepAbove(*this, topmost_);
    show();
    if (round_) {
        Rund();
    } else {
        Eckig();
    }
    update();
    if (active) {
        // The keyboard comes back to the window, and in it to the control that had it.
        ActivateAtUsersRequest(*this);
    }
}

} // namespace uhr
