#include "e2e/whole_xlib.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace brakken::e2e {

namespace {

struct Connection {
    explicit Connection(const std::string& name) : d(XOpenDisplay(name.c_str())) {
        if (!d) throw std::runtime_error("cannot open display " + name);
    }
    ~Connection() { XCloseDisplay(d); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* d;
};

// The window's place on the screen.
void root_position(Display* d, ::Window w, int& x, int& y) {
    ::Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
}

}  // namespace

void move_window(const std::string& display, testkit::WindowId w, int x, int y) {
    Connection c(display);
    const auto win = static_cast<::Window>(w);
    int x0 = 0, y0 = 0;
    root_position(c.d, win, x0, y0);
    // _NET_MOVERESIZE_WINDOW: the window manager moves its frame; gravity static, x and y given,
    // source "pager" so the request is honoured as a user's.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = win;
    e.xclient.message_type = XInternAtom(c.d, "_NET_MOVERESIZE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = NorthWestGravity | (1 << 8) | (1 << 9) | (2 << 12);
    e.xclient.data.l[1] = x;
    e.xclient.data.l[2] = y;
    XSendEvent(c.d, DefaultRootWindow(c.d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(c.d);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        int x1 = 0, y1 = 0;
        root_position(c.d, win, x1, y1);
        if (x1 != x0 || y1 != y0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void close_window(const std::string& display, testkit::WindowId w) {
    Connection c(display);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<::Window>(w);
    e.xclient.message_type = XInternAtom(c.d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(c.d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(c.d, static_cast<::Window>(w), False, NoEventMask, &e);
    XFlush(c.d);
}

}  // namespace brakken::e2e
