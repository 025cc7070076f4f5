#include "platform/x11/x11_connection.hpp"

#include <X11/Xatom.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/platform.hpp"

namespace brakken::platform::x11 {

namespace {
thread_local ErrorTrap* t_trap = nullptr;
std::once_flag g_xlib_setup;
}  // namespace

int on_x_error(Display* display, XErrorEvent* error) {
    for (ErrorTrap* trap = t_trap; trap; trap = trap->outer_) {
        if (trap->display_ != display) continue;
        if (trap->error_code_ == 0) {
            trap->error_code_ = error->error_code;
            trap->request_code_ = error->request_code;
        }
        return 0;
    }
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::cerr << "X11: ignored error " << text << " (request " << int(error->request_code) << "."
              << int(error->minor_code) << ")" << std::endl;
    return 0;
}

// Xlib ends the process after a lost connection whatever its handler returns. With Qt in the
// process, Qt's own connection notices the same loss at the same moment and calls exit() from
// another thread; two exits at once crash in the libraries' destructors. Ending at once here
// loses nothing: the log is flushed at every write, and a server that is gone holds no keys.
namespace {
std::atomic_flag g_loss_told = ATOMIC_FLAG_INIT;

int on_x_io_error(Display* display) {
    // Several connections can notice the loss at once; one line is enough.
    if (g_loss_told.test_and_set()) std::_Exit(1);
    std::fprintf(stderr, "X11: the connection to display \"%s\" is lost; ending\n", display ? DisplayString(display) : "");
    std::fflush(stderr);
    std::_Exit(1);
}
}  // namespace

void claim_connection_loss() { XSetIOErrorHandler(on_x_io_error); }

ErrorTrap::ErrorTrap(Display* display) : display_(display), outer_(t_trap) { t_trap = this; }

ErrorTrap::~ErrorTrap() {
    // Errors of requests still in flight belong to this trap, not to the next one.
    XSync(display_, False);
    t_trap = outer_;
}

int ErrorTrap::sync() {
    XSync(display_, False);
    return error_code_;
}

std::string ErrorTrap::describe() const {
    char text[128] = {};
    XGetErrorText(display_, error_code_, text, sizeof text);
    return std::string(text) + " (request " + std::to_string(request_code_) + ")";
}

Connection::Connection(const std::string& display_name) {
    // XInitThreads must precede every other Xlib call: the hotkey thread has a connection of its
    // own next to this one.
    std::call_once(g_xlib_setup, [] {
        XInitThreads();
        XSetErrorHandler(on_x_error);
    });
    claim_connection_loss();
    const char* env = std::getenv("DISPLAY");
    name_ = display_name.empty() ? (env ? env : "") : display_name;
    if (name_.empty()) throw PlatformError("no X display: DISPLAY is not set");
    dpy_ = XOpenDisplay(name_.c_str());
    if (!dpy_) throw PlatformError("cannot open X display \"" + name_ + "\"");
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
}

Connection::~Connection() {
    if (dpy_) XCloseDisplay(dpy_);
}

Atom Connection::atom(const char* atom_name) {
    auto it = atoms_.find(atom_name);
    if (it != atoms_.end()) return it->second;
    const Atom a = XInternAtom(dpy_, atom_name, False);
    atoms_.emplace(atom_name, a);
    return a;
}

namespace {

// Reads a whole property; `format` is 8 or 32. Frees nothing the caller must free.
template <typename Item>
std::optional<std::vector<Item>> read_property(Connection& c, ::Window w, const char* property, Atom type,
                                               int format) {
    ErrorTrap trap(c.display());
    Atom actual_type = 0;
    int actual_format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(c.display(), w, c.atom(property), 0, 1L << 20, False, type,
                                          &actual_type, &actual_format, &count, &after, &data);
    std::optional<std::vector<Item>> out;
    if (status == Success && trap.sync() == 0 && data && actual_type == type && actual_format == format) {
        const Item* items = reinterpret_cast<const Item*>(data);
        out.emplace(items, items + count);
    }
    if (data) XFree(data);
    return out;
}

}  // namespace

std::optional<std::vector<unsigned long>> read_longs(Connection& c, ::Window w, const char* property,
                                                     Atom type) {
    // Xlib hands 32-bit items over as longs, whatever the width of long.
    return read_property<unsigned long>(c, w, property, type, 32);
}

std::optional<std::string> read_bytes(Connection& c, ::Window w, const char* property, Atom type) {
    auto bytes = read_property<char>(c, w, property, type, 8);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace brakken::platform::x11
