/*
 * Turns a window manager's close message for one window into a callback while a modal widget is
 * active. The filter's constructor records the native window id and two atoms, then joins Qt's
 * native event stream. Each event is compared with those values, and a match posts the callback
 * through a zero timer. The filter returns false throughout, so Qt still sees every event.
 */
#include "platform/x_display_close_watch.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>

namespace uhr {

namespace {

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE here means the
// request itself failed.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

} // namespace

class CloseRequestWatch::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(QWidget& window, std::function<void()> onClose)
        : window_(&window), onClose_(std::move(onClose)) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
            window.windowHandle() == nullptr) {
            return;
        }
        // The id is read once, so messages match only while the widget keeps the native window it
        // has now.
        id_ = static_cast<xcb_window_t>(window.windowHandle()->winId());
        protocols_ = atom(x11->connection(), "WM_PROTOCOLS");
        deleteWindow_ = atom(x11->connection(), "WM_DELETE_WINDOW");
        qApp->installNativeEventFilter(this);
        installed_ = true;
    }
    ~Filter() override {
        if (installed_) {
            qApp->removeNativeEventFilter(this);
        }
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client: a client message, 33, then arrives as
        // 161, and 161 & 0x7F is 33 again.
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->window != id_ || client->type != protocols_ ||
            client->data.data32[0] != deleteWindow_ ||
            QApplication::activeModalWidget() == nullptr) {
            return false; // not blocked: Qt closes the window as it always does
        }
        // Run once this event is handled; Qt drops the request itself.
        QTimer::singleShot(0, qApp, [window = window_, onClose = onClose_] {
            // The lambda owns copies, so it can run after the filter is gone; the QPointer is null
            // if the widget was deleted meanwhile.
            if (window != nullptr) {
                onClose();
            }
        });
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> onClose_;
    xcb_window_t id_ = XCB_WINDOW_NONE;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
    bool installed_ = false;
};

CloseRequestWatch::CloseRequestWatch(QWidget& window, std::function<void()> onClose)
    : filter_(std::make_unique<Filter>(window, std::move(onClose))) {}

CloseRequestWatch::~CloseRequestWatch() = default;

} // namespace uhr
