#include "platform/testkit/xlib_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include "platform/testkit/pattern.hpp"

namespace brakken::testkit {

namespace {

int shift_of(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The pattern becomes the window's background, so the server repaints it on every expose
// without the program's help.
void paint_pattern(Display* d, ::Window w, int width, int height) {
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    const auto depth = static_cast<unsigned>(DefaultDepth(d, screen));
    const auto uw = static_cast<unsigned>(width), uh = static_cast<unsigned>(height);
    char* data = static_cast<char*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    XImage* img = XCreateImage(d, visual, depth, ZPixmap, 0, data, uw, uh, 32, 0);
    const int rs = shift_of(visual->red_mask), gs = shift_of(visual->green_mask), bs = shift_of(visual->blue_mask);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Bgr p = pattern_at(x, y);
            XPutPixel(img, x, y,
                      (static_cast<unsigned long>(p.r) << rs) | (static_cast<unsigned long>(p.g) << gs) |
                          (static_cast<unsigned long>(p.b) << bs));
        }
    const Pixmap pm = XCreatePixmap(d, w, uw, uh, depth);
    GC gc = XCreateGC(d, pm, 0, nullptr);
    XPutImage(d, pm, gc, img, 0, 0, 0, 0, uw, uh);
    XSetWindowBackgroundPixmap(d, w, pm);
    XFreeGC(d, gc);
    XFreePixmap(d, pm);
    XDestroyImage(img);
}

void set_text(Display* d, ::Window w, const char* property, Atom type, const std::string& text) {
    XChangeProperty(d, w, XInternAtom(d, property, False), type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

}  // namespace

::Window create_window(Display* d, const WindowRequest& request, long events) {
    const int screen = DefaultScreen(d);
    XSetWindowAttributes a{};
    a.override_redirect = request.override_redirect ? True : False;
    a.event_mask = events;
    a.background_pixel = 0x808080;
    a.border_pixel = 0xFF00FF;
    const ::Window w = XCreateWindow(d, RootWindow(d, screen), request.x, request.y, static_cast<unsigned>(request.width),
                                     static_cast<unsigned>(request.height), static_cast<unsigned>(request.border),
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWEventMask | CWBackPixel | CWBorderPixel, &a);
    if (request.net_wm_name) set_text(d, w, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False), *request.net_wm_name);
    if (request.wm_name) set_text(d, w, "WM_NAME", XA_STRING, *request.wm_name);
    if (request.pid) {
        const long pid = *request.pid;
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    // A fixed size and the asked-for position: a window manager keeps the client area as made.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | USSize | PMinSize | PMaxSize;
    hints->x = request.x;
    hints->y = request.y;
    hints->width = hints->min_width = hints->max_width = request.width;
    hints->height = hints->min_height = hints->max_height = request.height;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
    XWMHints* wm_hints = XAllocWMHints();
    wm_hints->flags = InputHint;
    wm_hints->input = True;
    XSetWMHints(d, w, wm_hints);
    XFree(wm_hints);
    if (request.pattern) paint_pattern(d, w, request.width, request.height);
    if (request.mapped) XMapWindow(d, w);
    XFlush(d);
    return w;
}

}  // namespace brakken::testkit
