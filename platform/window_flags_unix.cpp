#include "platform/window_flags.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace uhr {

namespace {

// EWMH actions of the _NET_WM_STATE client message, and "sent by an ordinary application".
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;
// _NET_ACTIVE_WINDOW's source: a pager or task bar, acting for the user.
constexpr std::uint32_t kSourceUser = 2;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct X11Window {
    xcb_connection_t* connection = nullptr;
    xcb_window_t id = XCB_WINDOW_NONE;
};

// Qt's own connection to the X server; nothing when the program does not run on X11.
xcb_connection_t* x11Connection() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The X connection and window id of a top-level widget, when the program runs on X11.
bool x11WindowOf(QWidget& window, X11Window& out) {
    xcb_connection_t* connection = window.isWindow() ? x11Connection() : nullptr;
    if (connection == nullptr) {
        return false;
    }
    // winId() makes the native window when there is none yet; after a change of window flags it
    // can still name the old one, so the id is taken from the QWindow.
    window.winId();
    const QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        return false;
    }
    out = {connection, static_cast<xcb_window_t>(handle->winId())};
    return out.id != XCB_WINDOW_NONE;
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t rootOf(const X11Window& window) {
    const auto cookie = xcb_get_geometry(window.connection, window.id);
    const Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(window.connection, cookie, nullptr));
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The states in the _NET_WM_STATE property of a window.
std::vector<xcb_atom_t> statesInProperty(const X11Window& window, xcb_atom_t property) {
    const auto cookie =
        xcb_get_property(window.connection, 0, window.id, property, XCB_ATOM_ATOM, 0, 1024);
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(window.connection, cookie, nullptr));
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) /
                           sizeof(xcb_atom_t);
        atoms.resize(count);
        std::memcpy(atoms.data(), xcb_get_property_value(reply.get()), count * sizeof(xcb_atom_t));
    }
    return atoms;
}

// Changes the _NET_WM_STATE property of a window that is not mapped; the window manager takes the
// states over when the window is shown, and Qt keeps them when it adds its own.
bool changeStatesInProperty(const X11Window& window, xcb_atom_t property,
                            const std::vector<xcb_atom_t>& add,
                            const std::vector<xcb_atom_t>& remove) {
    std::vector<xcb_atom_t> atoms = statesInProperty(window, property);
    std::erase_if(atoms, [&remove](xcb_atom_t state) {
        return std::find(remove.begin(), remove.end(), state) != remove.end();
    });
    for (const xcb_atom_t state : add) {
        if (std::find(atoms.begin(), atoms.end(), state) == atoms.end()) {
            atoms.push_back(state);
        }
    }
    const auto checked = xcb_change_property_checked(
        window.connection, XCB_PROP_MODE_REPLACE, window.id, property, XCB_ATOM_ATOM, 32,
        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    const Reply<xcb_generic_error_t> error(xcb_request_check(window.connection, checked));
    return !error;
}

// A client message about a window, sent to the root window where the window manager hears it.
constexpr std::uint32_t kToTheWindowManager =
    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

xcb_client_message_event_t messageToTheWindowManager(xcb_window_t window, xcb_atom_t type,
                                                     const std::array<std::uint32_t, 4>& data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    return event;
}

// Asks the window manager to change states of a mapped window (EWMH _NET_WM_STATE message).
bool sendStateMessage(const X11Window& window, xcb_atom_t property, std::uint32_t action,
                      xcb_atom_t first, xcb_atom_t second) {
    const xcb_window_t root = rootOf(window);
    if (root == XCB_WINDOW_NONE) {
        return false;
    }
    const xcb_client_message_event_t event =
        messageToTheWindowManager(window.id, property, {action, first, second, kSourceApplication});
    const auto checked = xcb_send_event_checked(window.connection, 0, root, kToTheWindowManager,
                                                reinterpret_cast<const char*>(&event));
    const Reply<xcb_generic_error_t> error(xcb_request_check(window.connection, checked));
    return !error;
}

// Sends _NET_ACTIVE_WINDOW for a window once the X server has told the time: the event of a
// change to a property of the window's own carries it. The window manager compares that time
// with the user's last input, so a request without it (or with Qt's time of the last event the
// program saw, long ago) may be taken for a window stealing the focus and refused.
class ActivationAtServerTime : public QAbstractNativeEventFilter {
public:
    static ActivationAtServerTime& instance() {
        static ActivationAtServerTime* filter = [] {
            auto* made = new ActivationAtServerTime;
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *filter;
    }

    bool request(const X11Window& window) {
        const xcb_atom_t marker = atom(window.connection, "_UHR_ACTIVATION_TIME");
        active_ = atom(window.connection, "_NET_ACTIVE_WINDOW");
        root_ = rootOf(window);
        if (marker == XCB_ATOM_NONE || active_ == XCB_ATOM_NONE || root_ == XCB_WINDOW_NONE) {
            return false;
        }
        window_ = window;
        marker_ = marker;
        // Appending nothing changes nothing but still makes the server send a PropertyNotify
        // with its time.
        xcb_change_property(window.connection, XCB_PROP_MODE_APPEND, window.id, marker,
                            XCB_ATOM_INTEGER, 32, 0, nullptr);
        xcb_flush(window.connection);
        return true;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (window_.id == XCB_WINDOW_NONE || eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
            return false;
        }
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window != window_.id || change->atom != marker_) {
            return false;
        }
        const xcb_client_message_event_t activate = messageToTheWindowManager(
            window_.id, active_, {kSourceUser, change->time, XCB_WINDOW_NONE, 0});
        xcb_send_event(window_.connection, 0, root_, kToTheWindowManager,
                       reinterpret_cast<const char*>(&activate));
        xcb_flush(window_.connection);
        window_ = {};
        return false;
    }

private:
    X11Window window_;
    xcb_atom_t marker_ = XCB_ATOM_NONE;
    xcb_atom_t active_ = XCB_ATOM_NONE;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// The number of the screen the display name names (":0.1" is screen 1; the first one without
// a number).
int screenNumber() {
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype dot = display.lastIndexOf(u'.');
    const qsizetype colon = display.lastIndexOf(u':');
    return dot > colon ? display.sliced(dot + 1).toInt() : 0;
}

xcb_window_t screenRoot(xcb_connection_t* connection) {
    int number = screenNumber();
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0;
         xcb_screen_next(&it), --number) {
        if (number == 0) {
            return it.data->root;
        }
    }
    return XCB_WINDOW_NONE;
}

// The selection a compositing manager of the screen owns (EWMH).
xcb_atom_t compositorSelection(xcb_connection_t* connection) {
    return atom(connection, "_NET_WM_CM_S" + std::to_string(screenNumber()));
}

// The outermost window that holds a window: the child of the root it lies in, the window
// manager's frame when there is one. X's window tree is finite and has no loops; a window gone
// meanwhile answers with an error.
xcb_window_t outermostWindow(xcb_connection_t* connection, xcb_window_t window) {
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree) {
            return XCB_WINDOW_NONE;
        }
        if (tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root) {
            return window;
        }
        window = tree->parent;
    }
}

bool setNoShadowProperty(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t property = atom(connection, "_COMPTON_SHADOW");
    if (property == XCB_ATOM_NONE) {
        return false;
    }
    const std::uint32_t none = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32,
                        1, &none);
    return true;
}

// Puts _COMPTON_SHADOW on the frames the window manager gives the windows asked for: the frame
// is made when the window is mapped, and again when a window manager takes over.
class NoShadowInFrames : public QAbstractNativeEventFilter {
public:
    static NoShadowInFrames& instance() {
        static NoShadowInFrames* filter = [] {
            auto* made = new NoShadowInFrames;
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *filter;
    }

    void add(xcb_connection_t* connection, xcb_window_t window) {
        connection_ = connection;
        windows_.insert(window);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
            if (windows_.contains(reparent->window)) {
                // Back on the root (the window manager ended) it is the window itself again.
                const xcb_window_t frame = outermostWindow(connection_, reparent->window);
                if (frame != XCB_WINDOW_NONE) {
                    setNoShadowProperty(connection_, frame);
                    xcb_flush(connection_);
                }
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            windows_.erase(static_cast<const xcb_destroy_notify_event_t*>(message)->window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    std::unordered_set<xcb_window_t> windows_;
};

} // namespace

bool CompositorRuns() {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return false;
    }
    const xcb_atom_t selection = compositorSelection(connection);
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    const auto cookie = xcb_get_selection_owner(connection, selection);
    const Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, cookie, nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

// Hears the XFixes extension tell of a new owner of the compositing manager's selection. Qt's
// own connection carries the events; the filter only looks and lets Qt have them too.
class CompositorWatch::Filter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Filter(std::function<void(bool)> changed) : changed_(std::move(changed)) {
        connection_ = x11Connection();
        if (connection_ == nullptr) {
            return;
        }
        const xcb_query_extension_reply_t* xfixes =
            xcb_get_extension_data(connection_, &xcb_xfixes_id);
        selection_ = compositorSelection(connection_);
        const xcb_window_t root = screenRoot(connection_);
        if (xfixes == nullptr || !xfixes->present || selection_ == XCB_ATOM_NONE ||
            root == XCB_WINDOW_NONE) {
            return;
        }
        // The version is to be asked once on every connection before other requests.
        const Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            connection_, xcb_xfixes_query_version(connection_, 1, 0), nullptr));
        if (!version) {
            return;
        }
        notifyEvent_ = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        xcb_xfixes_select_selection_input(
            connection_, root, selection_,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(connection_);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // QAbstractNativeEventFilter's destructor takes the filter out of the event loop.

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != notifyEvent_) {
            return false;
        }
        const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
        if (notify->selection == selection_) {
            // Not from inside Qt's event handling: the callback may make windows anew.
            const bool runs = notify->owner != XCB_WINDOW_NONE;
            QMetaObject::invokeMethod(
                this, [this, runs] { changed_(runs); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(bool)> changed_;
    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    std::uint8_t notifyEvent_ = 0;
};

CompositorWatch::CompositorWatch(std::function<void(bool runs)> changed)
    : filter_(std::make_unique<Filter>(std::move(changed))) {}

CompositorWatch::~CompositorWatch() = default;

Qt::WindowFlags DesktopWindowFlags() {
    return Qt::Window | Qt::FramelessWindowHint;
}

bool SetSkipTaskbar(QWidget& window) {
    X11Window x11;
    if (!x11WindowOf(window, x11)) {
        return false;
    }
    const xcb_atom_t state = atom(x11.connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(x11.connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = atom(x11.connection, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE) {
        return false;
    }
    if (window.isVisible()) {
        return sendStateMessage(x11, state, kStateAdd, skipTaskbar, skipPager);
    }
    return changeStatesInProperty(x11, state, {skipTaskbar, skipPager}, {});
}

bool SetKeepAbove(QWidget& window, bool above) {
    if (!window.isWindow() || x11Connection() == nullptr) {
        return false;
    }
    if (!window.isVisible() && window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && !above) {
        // Qt would put the state back at every show. Clearing the flag makes Qt build a new native
        // window when it is shown, without the states set on this one.
        window.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
    X11Window x11;
    if (!x11WindowOf(window, x11)) {
        return false;
    }
    const xcb_atom_t state = atom(x11.connection, "_NET_WM_STATE");
    const xcb_atom_t stateAbove = atom(x11.connection, "_NET_WM_STATE_ABOVE");
    if (state == XCB_ATOM_NONE || stateAbove == XCB_ATOM_NONE) {
        return false;
    }
    if (window.isVisible()) {
        return sendStateMessage(x11, state, above ? kStateAdd : kStateRemove, stateAbove,
                                XCB_ATOM_NONE);
    }
    if (above) {
        return changeStatesInProperty(x11, state, {stateAbove}, {});
    }
    return changeStatesInProperty(x11, state, {}, {stateAbove});
}

bool ActivateAtUsersRequest(QWidget& window) {
    X11Window x11;
    if (!window.isVisible() || !x11WindowOf(window, x11)) {
        return false;
    }
    return ActivationAtServerTime::instance().request(x11);
}

void RequestExactSize(QWidget& window) {
    X11Window x11;
    if (!window.isVisible() || !x11WindowOf(window, x11)) {
        return;
    }
    // ICCCM's WM_SIZE_HINTS: flags, x, y, width, height, the minimum, the maximum, the
    // increment, the aspects, the base size and the gravity, 18 numbers of 32 bits. A field
    // counts only while its flag is set.
    constexpr std::uint32_t kResizeIncrement = 1U << 6;
    constexpr std::uint32_t kBaseSize = 1U << 8;
    constexpr std::size_t kFields = 18;
    const auto cookie = xcb_get_property(x11.connection, 0, x11.id, XCB_ATOM_WM_NORMAL_HINTS,
                                         XCB_ATOM_WM_SIZE_HINTS, 0, kFields);
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x11.connection, cookie, nullptr));
    if (!reply || reply->format != 32 ||
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) <
            kFields * sizeof(std::uint32_t)) {
        return;
    }
    std::array<std::uint32_t, kFields> hints{};
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof(hints));
    hints[0] &= ~(kResizeIncrement | kBaseSize);
    xcb_change_property(x11.connection, XCB_PROP_MODE_REPLACE, x11.id, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, kFields, hints.data());
    // The size Qt asked for, in device pixels, as it scales a size.
    const qreal ratio = window.devicePixelRatioF();
    const std::array<std::uint32_t, 2> size{
        static_cast<std::uint32_t>(std::max(1, qRound(window.width() * ratio))),
        static_cast<std::uint32_t>(std::max(1, qRound(window.height() * ratio)))};
    xcb_configure_window(x11.connection, x11.id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size.data());
    xcb_flush(x11.connection);
}

void SetNoCompositorShadow(QWidget& window) {
    X11Window x11;
    if (!x11WindowOf(window, x11) || !setNoShadowProperty(x11.connection, x11.id)) {
        return;
    }
    // Not shown yet, so in no frame: the frame gets it when the window manager makes it.
    NoShadowInFrames::instance().add(x11.connection, x11.id);
    xcb_flush(x11.connection);
}

void FlushWindowRequests() {
    if (xcb_connection_t* connection = x11Connection()) {
        xcb_flush(connection);
    }
}

} // namespace uhr
