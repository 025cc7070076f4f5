// Top-level windows, their owners and client areas, and the keyboard focus among them.
//
// Under a window manager a client window sits inside a frame the manager made, so "the top-level
// window" has two faces: the client (title, owner, client area, handle we report) and its frame
// (outer size, stacking). Without a manager they are the same window.

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstring>

#include "platform/x11/x11_backend.hpp"

namespace brakken::platform::x11 {

namespace {

// _NET_ACTIVE_WINDOW's source indication for a pager: window managers honour it without their
// focus-stealing prevention, which is right for a program acting on the user's behalf.
constexpr long SOURCE_PAGER = 2;
// How far below a frame its client window may sit.
constexpr int FRAME_DEPTH = 3;

std::vector<::Window> query_children(Display* d, ::Window w, ::Window* parent_out = nullptr) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> out;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) out.assign(children, children + count);
    if (children) XFree(children);
    if (parent_out) *parent_out = parent;
    return out;
}

std::string latin1_to_utf8(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else {
            out += static_cast<char>(0xC0 | (ch >> 6));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

class X11WindowSystem final : public WindowSystem {
public:
    explicit X11WindowSystem(std::shared_ptr<Connection> c) : c_(std::move(c)) {}

    std::vector<WindowEntry> list_windows() override {
        std::lock_guard lock(c_->mutex);
        ErrorTrap trap(c_->display());
        std::vector<::Window> clients;
        const auto managed = wm_present() ? read_longs(*c_, c_->root(), "_NET_CLIENT_LIST", XA_WINDOW) : std::nullopt;
        if (managed)
            clients.assign(managed->begin(), managed->end());
        else
            clients = walk_top_level();

        std::vector<WindowEntry> out;
        for (::Window w : clients) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(c_->display(), w, &a) || a.map_state != IsViewable) continue;
            const auto outer = outer_size(w);
            if (!outer) continue;  // vanished meanwhile
            out.push_back(WindowEntry{static_cast<WindowHandle>(w), title(w), outer->first, outer->second});
        }
        return out;
    }

    std::optional<std::uint64_t> owner_pid(WindowHandle window) override {
        std::lock_guard lock(c_->mutex);
        const auto pid = read_longs(*c_, to_x(window), "_NET_WM_PID", XA_CARDINAL);
        if (!pid || pid->empty()) return std::nullopt;
        return static_cast<std::uint64_t>(pid->front());
    }

    std::uint64_t current_pid() override { return static_cast<std::uint64_t>(::getpid()); }

    Region client_region(WindowHandle window) override {
        std::lock_guard lock(c_->mutex);
        ErrorTrap trap(c_->display());
        XWindowAttributes a;
        int x = 0, y = 0;
        ::Window child = 0;
        if (!XGetWindowAttributes(c_->display(), to_x(window), &a)) return {};
        // The origin of the inside of the window: a frame or a border never shifts it.
        if (!XTranslateCoordinates(c_->display(), to_x(window), c_->root(), 0, 0, &x, &y, &child)) return {};
        if (trap.sync() != 0) return {};
        if (a.map_state != IsViewable) return Region{x, y, 0, 0};
        return Region{x, y, a.width, a.height};
    }

    void restore(WindowHandle window) override {
        std::lock_guard lock(c_->mutex);
        ErrorTrap trap(c_->display());
        // Mapping an iconified client asks its manager to show it again.
        XMapRaised(c_->display(), to_x(window));
        if (wm_present()) request_activation(to_x(window));
        trap.sync();
    }

    void set_foreground(WindowHandle window) override {
        std::lock_guard lock(c_->mutex);
        ErrorTrap trap(c_->display());
        if (wm_present()) {
            request_activation(to_x(window));
        } else {
            XRaiseWindow(c_->display(), to_x(window));
            // Fails with BadMatch while the window is not viewable yet; the caller tests the
            // outcome through foreground() and tries again.
            XSetInputFocus(c_->display(), to_x(window), RevertToParent, CurrentTime);
        }
        trap.sync();
    }

    WindowHandle foreground() override {
        std::lock_guard lock(c_->mutex);
        ErrorTrap trap(c_->display());
        if (wm_present()) {
            const auto active = read_longs(*c_, c_->root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
            if (active) return active->empty() ? 0 : static_cast<WindowHandle>(active->front());
        }
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(c_->display(), &focus, &revert);
        if (focus == None || focus == PointerRoot || focus == c_->root()) return 0;
        const ::Window top = top_level_of(focus);
        return top ? static_cast<WindowHandle>(client_of(top)) : 0;
    }

private:
    static ::Window to_x(WindowHandle h) { return static_cast<::Window>(h); }

    // A manager that follows the desktop conventions names a check window of its own on the root,
    // and that window names itself. A leftover property of a manager that has gone fails this.
    bool wm_present() {
        const auto check = read_longs(*c_, c_->root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        if (!check || check->empty() || check->front() == 0) return false;
        const auto self = read_longs(*c_, check->front(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        return self && !self->empty() && self->front() == check->front();
    }

    // The desktop conventions ask for a client message to the root here; it is a request to the
    // manager, not input, so XSendEvent is the right call.
    void request_activation(::Window w) {
        XEvent e;
        std::memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = c_->atom("_NET_ACTIVE_WINDOW");
        e.xclient.format = 32;
        e.xclient.data.l[0] = SOURCE_PAGER;
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(c_->display(), c_->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }

    // Children of the root in stacking order (bottom first), each resolved to its client: the
    // root's children are frames under a manager without a client list, clients without one.
    std::vector<::Window> walk_top_level() {
        std::vector<::Window> out;
        for (::Window child : query_children(c_->display(), c_->root())) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(c_->display(), child, &a)) continue;
            // Override-redirect windows are menus, tooltips and the like, never clients.
            if (a.override_redirect || a.map_state != IsViewable) continue;
            out.push_back(client_of(child));
        }
        return out;
    }

    // The window carrying WM_STATE inside a frame, else the window itself. Frames hold their
    // client a level or two down; searching no deeper spares a walk through every sub-window of
    // every program when no manager runs.
    ::Window client_of(::Window top) {
        const Atom wm_state = c_->atom("WM_STATE");
        std::vector<::Window> level{top};
        for (int depth = 0; depth <= FRAME_DEPTH && !level.empty(); ++depth) {
            std::vector<::Window> next;
            for (::Window w : level) {
                if (has_property(w, wm_state)) return w;
                if (depth < FRAME_DEPTH)
                    for (::Window child : query_children(c_->display(), w)) next.push_back(child);
            }
            level = std::move(next);
        }
        return top;
    }

    bool has_property(::Window w, Atom property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(c_->display(), w, property, 0, 0, False, AnyPropertyType, &type,
                                              &format, &count, &after, &data);
        if (data) XFree(data);
        return status == Success && type != None;
    }

    // The ancestor of `w` that is a child of the root (its frame under a manager); 0 if gone.
    ::Window top_level_of(::Window w) {
        for (int depth = 0; depth < 64; ++depth) {
            ::Window parent = 0;
            query_children(c_->display(), w, &parent);
            if (parent == 0) return 0;
            if (parent == c_->root()) return w;
            w = parent;
        }
        return 0;
    }

    // Outer size: the frame's, border included; absent when the window has gone.
    std::optional<std::pair<int, int>> outer_size(::Window w) {
        const ::Window top = top_level_of(w);
        if (top == 0) return std::nullopt;
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(c_->display(), top, &root, &x, &y, &width, &height, &border, &depth)) return std::nullopt;
        return std::pair{static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
    }

    std::string title(::Window w) {
        if (auto utf8 = read_bytes(*c_, w, "_NET_WM_NAME", c_->atom("UTF8_STRING"))) return *utf8;
        XTextProperty prop{};
        if (!XGetWMName(c_->display(), w, &prop) || !prop.value) return {};
        std::string text(reinterpret_cast<const char*>(prop.value), prop.nitems);
        if (prop.encoding == XA_STRING) {
            text = latin1_to_utf8(text);
        } else if (prop.encoding != c_->atom("UTF8_STRING")) {
            // Compound text and the like: Xlib knows the conversions.
            char** list = nullptr;
            int count = 0;
            if (Xutf8TextPropertyToTextList(c_->display(), &prop, &list, &count) >= Success && list) {
                text = count > 0 ? list[0] : "";
                XFreeStringList(list);
            }
        }
        XFree(prop.value);
        return text;
    }

    std::shared_ptr<Connection> c_;
};

}  // namespace

std::unique_ptr<WindowSystem> make_window_system(std::shared_ptr<Connection> c) {
    return std::make_unique<X11WindowSystem>(std::move(c));
}

}  // namespace brakken::platform::x11
