#include "e2e/launcher_x11_close.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdexcept>

namespace brakken::e2e {

void request_close(const std::string& display, testkit::WindowId window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) throw std::runtime_error("cannot open display " + display);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(window);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, static_cast<Window>(window), False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
}

}  // namespace brakken::e2e
