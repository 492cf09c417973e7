// Asks the X server what the end-to-end tests cannot ask with the usual tools.
//   uhr_x_probe shape WINDOW   prints the number of rectangles of the window's bounding shape
//   uhr_x_probe close WINDOW   asks the window manager to close the window (_NET_CLOSE_WINDOW)
//   uhr_x_probe start PROGRAM [ARGUMENT...]
//       starts the program and prints "MILLISECONDS PID WINDOW" as soon as the server maps a new
//       top-level window; the program goes on running, its output going to the standard error
//   uhr_x_probe shown TITLE PROGRAM [ARGUMENT...]
//       runs the program (a click, say) and prints "MAPPED DRAWN" in milliseconds from its start:
//       when the server mapped a top-level window of that title, and when the window's pixels
//       were first seen complete (many colours, unchanged at the next look)
// Every request waits for the server's answer or error before the probe reports or exits: a
// request only queued in our connection is lost when we disconnect.
#include <sys/types.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Prints the server's error for a request, if there was one; true when there was none.
bool Succeeded(const char* what, xcb_generic_error_t* error) {
    if (error == nullptr) {
        return true;
    }
    std::fprintf(stderr, "%s: X error %d (major opcode %d, resource 0x%x)\n", what,
                 static_cast<int>(error->error_code), static_cast<int>(error->major_code),
                 error->resource_id);
    std::free(error);
    return false;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), &error),
        &std::free);
    if (!Succeeded(name, error) || !reply) {
        return XCB_ATOM_NONE;
    }
    return reply->atom;
}

int Shape(xcb_connection_t* c, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(
            c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), &error),
        &std::free);
    if (!Succeeded("shape", error) || !reply) {
        return 1;
    }
    std::printf("%d\n", xcb_shape_get_rectangles_rectangles_length(reply.get()));
    return 0;
}

int Close(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window) {
    // The target must exist; a client message to a stale id would be taken without complaint.
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error),
        &std::free);
    if (!Succeeded("close", error) || !attributes) {
        return 1;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(c, "_NET_CLOSE_WINDOW");
    if (event.type == XCB_ATOM_NONE) {
        return 1;
    }
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2; // from a pager or other tool
    const xcb_void_cookie_t sent = xcb_send_event_checked(c, 0, screen->root,
                                                          XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                                              XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                                          reinterpret_cast<const char*>(&event));
    return Succeeded("close", xcb_request_check(c, sent)) ? 0 : 1;
}

// Watching the root window's children from before the start gives the moment of the map itself,
// without the delay of polling from outside.
int Start(xcb_connection_t* c, xcb_screen_t* screen, char* program[]) {
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    const xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    if (!Succeeded("start", xcb_request_check(c, selected))) {
        return 1;
    }
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    if (pid == 0) {
        close(xcb_get_file_descriptor(c));
        dup2(STDERR_FILENO, STDOUT_FILENO); // the caller reads our output to its end
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - begin;
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            std::free(event);
            std::printf("%.1f %d 0x%x\n", elapsed.count(), static_cast<int>(pid), window);
            return 0;
        }
        std::free(event);
    }
    std::fprintf(stderr, "lost the display\n");
    return 1;
}

std::string Title(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const xcb_atom_t name = Atom(c, "_NET_WM_NAME");
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, utf8, 0, 256), nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) == 0) {
        reply.reset(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr));
    }
    if (!reply) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The pixels of an area of a drawable (32 bits each), or nothing when they cannot be read.
std::string Pixels(xcb_connection_t* c, xcb_drawable_t drawable, Area area) {
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(area.x),
                          static_cast<int16_t>(area.y), static_cast<uint16_t>(area.width),
                          static_cast<uint16_t>(area.height), ~0u),
            nullptr),
        &std::free);
    if (!image) {
        return {};
    }
    return {reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
            static_cast<std::size_t>(xcb_get_image_data_length(image.get()))};
}

// Where a top-level window lies on the root window.
Area Placed(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0),
                                        nullptr),
        &std::free);
    if (!geometry || !at) {
        return {};
    }
    return {at->dst_x, at->dst_y, geometry->width, geometry->height};
}

// The part of a picture of the whole screen that an area covers.
std::string Cut(const std::string& screen, int screenWidth, Area area) {
    std::string part;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto from = (static_cast<std::size_t>(y) * static_cast<std::size_t>(screenWidth) +
                           static_cast<std::size_t>(area.x)) *
                          4;
        if (from + static_cast<std::size_t>(area.width) * 4 > screen.size()) {
            return {};
        }
        part.append(screen, from, static_cast<std::size_t>(area.width) * 4);
    }
    return part;
}

bool ManyColours(const std::string& pixels) {
    constexpr std::size_t Enough = 16;
    std::uint32_t seen[Enough] = {};
    std::size_t count = 0;
    for (std::size_t i = 0; i + 4 <= pixels.size() && count < Enough; i += 4) {
        std::uint32_t p = 0;
        std::memcpy(&p, pixels.data() + i, 4);
        p &= 0xffffffu;
        if (std::find(seen, seen + count, p) == seen + count) {
            seen[count++] = p;
        }
    }
    return count >= Enough;
}

int Shown(xcb_connection_t* c, xcb_screen_t* screen, const char* title, char* program[]) {
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    const xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    if (!Succeeded("shown", xcb_request_check(c, selected))) {
        return 1;
    }
    // What the screen showed before: a new window that is not drawn yet shows it still.
    const Area whole{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    const std::string earlier = Pixels(c, screen->root, whole);
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    const auto since = [begin] {
        return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    };
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    if (pid == 0) {
        close(xcb_get_file_descriptor(c));
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }
    xcb_window_t window = XCB_WINDOW_NONE;
    double mapped = 0;
    while (window == XCB_WINDOW_NONE) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (event == nullptr) {
            std::fprintf(stderr, "lost the display\n");
            return 1;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (Title(c, w) == title) {
                mapped = since();
                window = w;
            }
        }
        std::free(event);
    }
    // Polled: the server tells nobody of a client's drawing.
    const Area area = Placed(c, window, screen->root);
    const std::string under = Cut(earlier, screen->width_in_pixels, area);
    std::string before;
    double seen = 0;
    while (since() < 30'000) {
        const double now = since();
        std::string pixels = Pixels(c, window, {0, 0, area.width, area.height});
        if (!pixels.empty() && pixels == before && pixels != under && ManyColours(pixels)) {
            std::printf("%.1f %.1f\n", mapped, seen);
            return 0;
        }
        before = std::move(pixels);
        seen = now;
        usleep(2000);
    }
    std::fprintf(stderr, "the window was not drawn within 30 s\n");
    return 1;
}

// Exit 0 when a compositing manager owns _NET_WM_CM_S<screen>, 1 when none does.
int Compositor(xcb_connection_t* c, int screenNumber) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    const auto cookie =
        xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    xcb_generic_error_t* error = nullptr;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, cookie, &error);
    if (!Succeeded("compositor", error) || atom == nullptr) {
        std::free(atom);
        return 1;
    }
    const auto owner = xcb_get_selection_owner(c, atom->atom);
    std::free(atom);
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(c, owner, &error);
    const bool owned =
        Succeeded("compositor", error) && reply != nullptr && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || (argc < 3 && std::strcmp(argv[1], "compositor") != 0)) {
        std::fprintf(stderr,
                     "usage: %s shape|close WINDOW | start PROGRAM [ARGUMENT...] | "
                     "shown TITLE PROGRAM [ARGUMENT...] | compositor\n",
                     argv[0]);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot open the display\n");
        xcb_disconnect(c);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    int result = 2;
    if (std::strcmp(argv[1], "start") == 0) {
        result = Start(c, screens.data, argv + 2);
    } else if (std::strcmp(argv[1], "shown") == 0 && argc > 3) {
        result = Shown(c, screens.data, argv[2], argv + 3);
    } else if (std::strcmp(argv[1], "compositor") == 0) {
        result = Compositor(c, screenNumber);
    } else {
        char* end = nullptr;
        const unsigned long id = std::strtoul(argv[2], &end, 0);
        if (end == argv[2] || *end != '\0' || id == 0) {
            std::fprintf(stderr, "not a window id: %s\n", argv[2]);
        } else if (std::strcmp(argv[1], "shape") == 0) {
            result = Shape(c, static_cast<xcb_window_t>(id));
        } else if (std::strcmp(argv[1], "close") == 0) {
            result = Close(c, screens.data, static_cast<xcb_window_t>(id));
        }
    }
    // A connection broken before the answers came is a failure, not a success.
    if (result == 0 && xcb_connection_has_error(c)) {
        std::fprintf(stderr, "lost the display\n");
        result = 1;
    }
    xcb_disconnect(c);
    return result;
}
