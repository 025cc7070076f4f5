#pragma once
// Private to the X11 backend: only its own .cpp files include this header, so Xlib's macros
// (None, Bool, Status) never reach the rest of the program.

#include <X11/Xlib.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brakken::platform::x11 {

// One connection to the X server. Every request sequence runs with `mutex` held, so the error
// trap of the thread holding it sees the errors of its own requests and nobody else's.
class Connection {
public:
    // An empty name means $DISPLAY. Throws PlatformError when the server cannot be reached.
    explicit Connection(const std::string& display_name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return dpy_; }
    ::Window root() const { return root_; }
    int screen() const { return screen_; }
    const std::string& name() const { return name_; }
    // Interned once per connection; call with `mutex` held.
    Atom atom(const char* name);

    std::mutex mutex;

private:
    Display* dpy_ = nullptr;
    ::Window root_ = 0;
    int screen_ = 0;
    std::string name_;
    std::map<std::string, Atom> atoms_;
};

// Makes a lost connection end the process at once with one line on standard error. The
// handler is the process's, not a connection's: a window toolkit started later puts in its own
// (which exits from its own thread), so every new connection and every hotkey added claims it again.
void claim_connection_loss();

// Collects the X errors of the requests this thread makes on one display while the trap lives.
// Without a trap an error is reported on standard error and otherwise ignored: Xlib's default
// handler would end the process, and a window that vanishes under us is ordinary.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has answered every request so far; returns the first error code
    // seen since the trap was set (0 when none).
    int sync();
    int error_code() const { return error_code_; }
    // "BadAccess (request 33)": for error messages.
    std::string describe() const;

private:
    friend int on_x_error(Display*, XErrorEvent*);
    Display* display_;
    ErrorTrap* outer_;
    int error_code_ = 0;
    int request_code_ = 0;
};

// The 32-bit items of a property of the given type, or absent when the window lacks it (or is
// gone). Call with the connection's mutex held.
std::optional<std::vector<unsigned long>> read_longs(Connection& c, ::Window w, const char* property,
                                                     Atom type);
// A property read as bytes, whatever its 8-bit type; absent when missing.
std::optional<std::string> read_bytes(Connection& c, ::Window w, const char* property, Atom type);

}  // namespace brakken::platform::x11
