// brakken-test-window: a stand-in for the game's window in end-to-end tests. Plain Xlib.
//
//   brakken-test-window --log FILE [--title T] [--width W] [--height H] [--x X] [--y Y] [--unmapped]
//
// Shows the known pattern in its client area and writes one line per event to FILE, flushed at
// once:  "ready <window id>", "focus_in", "key_press Up", "key_repeat Up", "key_release Up",
// "button_press 1 X Y", "button_release 1 X Y", "wheel up X Y", "wheel down X Y" (client
// coordinates). A key press that arrives while the key is already down is the server's
// autorepeat and is written as key_repeat.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/testkit/xlib_windows.hpp"

namespace {

struct Options {
    std::string log;
    brakken::testkit::WindowRequest request;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr, "brakken-test-window: %s\n", why);
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    std::string title = "Vampire Survivors";
    o.request.pattern = true;
    o.request.pid = static_cast<long>(getpid());
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("missing value after " + arg).c_str());
            return argv[++i];
        };
        if (arg == "--log") o.log = value();
        else if (arg == "--title") title = value();
        else if (arg == "--width") o.request.width = std::atoi(value().c_str());
        else if (arg == "--height") o.request.height = std::atoi(value().c_str());
        else if (arg == "--x") o.request.x = std::atoi(value().c_str());
        else if (arg == "--y") o.request.y = std::atoi(value().c_str());
        else if (arg == "--unmapped") o.request.mapped = false;
        else usage(("unknown argument " + arg).c_str());
    }
    if (o.log.empty()) usage("--log FILE is required");
    if (o.request.width <= 0 || o.request.height <= 0) usage("width and height must be positive");
    o.request.net_wm_name = title;
    o.request.wm_name = title;
    return o;
}

class EventLog {
public:
    explicit EventLog(const std::string& path) : f_(std::fopen(path.c_str(), "w")) {
        if (!f_) usage(("cannot open " + path).c_str());
    }
    void line(const std::string& text) {
        std::fprintf(f_, "%s\n", text.c_str());
        std::fflush(f_);
    }

private:
    std::FILE* f_;
};

std::string key_name(XKeyEvent& e) {
    const KeySym sym = XLookupKeysym(&e, 0);
    const char* name = XKeysymToString(sym);
    return name ? name : "keycode" + std::to_string(e.keycode);
}

std::string at(int x, int y) { return " " + std::to_string(x) + " " + std::to_string(y); }

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    EventLog log(o.log);
    Display* d = XOpenDisplay(nullptr);
    if (!d) usage("cannot open the display");
    // Without this the server's autorepeat arrives as release-press pairs, indistinguishable from
    // real ones; with it a repeat is a press without a release before it.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(d, True, &detectable);
    if (!detectable) log.line("warning no_detectable_autorepeat");

    const long events = StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                        FocusChangeMask;
    const ::Window w = brakken::testkit::create_window(d, o.request, events);
    if (!o.request.mapped) {
        XSync(d, False);
        log.line("ready " + std::to_string(w));
    }

    std::set<unsigned int> keys_down;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
        case MapNotify:
            log.line("ready " + std::to_string(w));
            break;
        case FocusIn:
            log.line("focus_in");
            break;
        case KeyPress:
            log.line((keys_down.insert(e.xkey.keycode).second ? "key_press " : "key_repeat ") + key_name(e.xkey));
            break;
        case KeyRelease:
            keys_down.erase(e.xkey.keycode);
            log.line("key_release " + key_name(e.xkey));
            break;
        case ButtonPress:
            if (e.xbutton.button == Button4 || e.xbutton.button == Button5)
                log.line(std::string(e.xbutton.button == Button4 ? "wheel up" : "wheel down") +
                         at(e.xbutton.x, e.xbutton.y));
            else
                log.line("button_press " + std::to_string(e.xbutton.button) + at(e.xbutton.x, e.xbutton.y));
            break;
        case ButtonRelease:
            if (e.xbutton.button != Button4 && e.xbutton.button != Button5)
                log.line("button_release " + std::to_string(e.xbutton.button) + at(e.xbutton.x, e.xbutton.y));
            break;
        default:
            break;
        }
    }
}
