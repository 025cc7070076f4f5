#include "platform/testkit/test_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <mutex>
#include <set>
#include <stdexcept>

#include "platform/testkit/xlib_windows.hpp"

namespace brakken::testkit {

namespace {
Display* dpy(void* p) { return static_cast<Display*>(p); }
::Window xw(WindowId w) { return static_cast<::Window>(w); }

KeyCode keycode_of(Display* d, const std::string& keysym_name) {
    const KeySym sym = XStringToKeysym(keysym_name.c_str());
    if (sym == NoSymbol) throw std::invalid_argument("unknown keysym " + keysym_name);
    return XKeysymToKeycode(d, sym);
}

void set_root_windows(Display* d, const char* property, const std::vector<WindowId>& windows) {
    std::vector<long> items(windows.begin(), windows.end());
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, property, False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
}

std::optional<long> root_window_property(Display* d, ::Window w, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1)
        out = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return out;
}

// Errors on the test's own connections (a window already gone) are never fatal; errors on any
// other connection, the backend's under test above all, go to the handler that was there.
std::mutex g_mutex;
std::set<Display*> g_test_displays;
XErrorHandler g_previous = nullptr;

int ignore_own_errors(Display* d, XErrorEvent* e) {
    {
        std::lock_guard lock(g_mutex);
        if (g_test_displays.count(d)) return 0;
    }
    return g_previous ? g_previous(d, e) : 0;
}
}  // namespace

WindowRequest titled(const std::string& title, int width, int height) {
    WindowRequest request;
    request.net_wm_name = title;
    request.wm_name = title;
    request.width = width;
    request.height = height;
    return request;
}

TestDisplay::TestDisplay(const std::string& display_name) {
    XInitThreads();
    display_ = XOpenDisplay(display_name.c_str());
    if (!display_) throw std::runtime_error("cannot open display " + display_name);
    std::lock_guard lock(g_mutex);
    g_test_displays.insert(dpy(display_));
    static std::once_flag installed;
    std::call_once(installed, [] { g_previous = XSetErrorHandler(ignore_own_errors); });
}

TestDisplay::~TestDisplay() {
    XCloseDisplay(dpy(display_));
    std::lock_guard lock(g_mutex);
    g_test_displays.erase(dpy(display_));
}

WindowId TestDisplay::create(const WindowRequest& request) {
    Display* d = dpy(display_);
    const ::Window w = create_window(d, request, StructureNotifyMask);
    if (request.mapped) {
        XEvent e;
        do XWindowEvent(d, w, StructureNotifyMask, &e);
        while (e.type != MapNotify);
    }
    return w;
}

void TestDisplay::destroy(WindowId w) {
    XDestroyWindow(dpy(display_), xw(w));
    XSync(dpy(display_), False);
}

void TestDisplay::unmap(WindowId w) {
    XUnmapWindow(dpy(display_), xw(w));
    XSync(dpy(display_), False);
}

void TestDisplay::map(WindowId w) {
    XMapWindow(dpy(display_), xw(w));
    XSync(dpy(display_), False);
}

void TestDisplay::iconify(WindowId w) {
    XIconifyWindow(dpy(display_), xw(w), DefaultScreen(dpy(display_)));
    XSync(dpy(display_), False);
}

void TestDisplay::focus(WindowId w) {
    XSetInputFocus(dpy(display_), xw(w), RevertToParent, CurrentTime);
    XSync(dpy(display_), False);
}

WindowId TestDisplay::create_child(WindowId w) {
    Display* d = dpy(display_);
    const ::Window child = XCreateSimpleWindow(d, xw(w), 10, 10, 50, 50, 0, 0, 0);
    XMapWindow(d, child);
    XSync(d, False);
    return child;
}

WindowId TestDisplay::frame(WindowId client, int decoration) {
    Display* d = dpy(display_);
    XWindowAttributes a;
    XGetWindowAttributes(d, xw(client), &a);
    const ::Window frame = XCreateSimpleWindow(d, DefaultRootWindow(d), a.x, a.y,
                                               static_cast<unsigned>(a.width + 2 * decoration),
                                               static_cast<unsigned>(a.height + 2 * decoration), 0, 0, 0x334455);
    const Atom wm_state = XInternAtom(d, "WM_STATE", False);
    const long state[2] = {1, 0};  // NormalState, no icon
    XChangeProperty(d, xw(client), wm_state, wm_state, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
    XReparentWindow(d, xw(client), frame, decoration, decoration);
    XMapWindow(d, xw(client));
    XMapWindow(d, frame);
    XSync(d, False);
    return frame;
}

void TestDisplay::set_client_list(const std::vector<WindowId>& windows) {
    set_root_windows(dpy(display_), "_NET_CLIENT_LIST", windows);
    XSync(dpy(display_), False);
}

WindowId TestDisplay::publish_wm_check() {
    Display* d = dpy(display_);
    const ::Window check = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(d, check, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    set_root_windows(d, "_NET_SUPPORTING_WM_CHECK", {check});
    XSync(d, False);
    return check;
}

bool TestDisplay::window_manager_running() {
    Display* d = dpy(display_);
    const auto check = root_window_property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK");
    if (!check) return false;
    const auto self = root_window_property(d, static_cast<::Window>(*check), "_NET_SUPPORTING_WM_CHECK");
    return self && *self == *check;
}

WindowId TestDisplay::parent_of(WindowId w) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy(display_), xw(w), &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
}

WindowId TestDisplay::root() { return DefaultRootWindow(dpy(display_)); }

bool TestDisplay::key_down(const std::string& keysym_name) {
    Display* d = dpy(display_);
    const KeyCode code = keycode_of(d, keysym_name);
    std::array<char, 32> keys{};
    XQueryKeymap(d, keys.data());
    return (static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1;
}

void TestDisplay::tap_key(const std::string& keysym_name) {
    Display* d = dpy(display_);
    const KeyCode code = keycode_of(d, keysym_name);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

}  // namespace brakken::testkit
