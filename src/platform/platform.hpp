#pragma once
// The seam between Brakken and the desktop it runs on: window search, screen capture, synthetic
// input and global hotkeys. Real backends: x11/ and win32/. fake/ records input and serves
// scripted frames for tests; replay/ serves saved pictures.
//
// This header depends on the standard library only, so the Win32 backend builds on its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brakken::platform {

// A native top-level window: an X11 Window id or an HWND.
using WindowHandle = std::uintptr_t;

// One top-level window as the enumerator reports it. `width` and `height` are the outer size,
// frame and title bar included; they are for filtering and display, never for capture.
struct WindowEntry {
    WindowHandle handle = 0;
    std::string title;  // UTF-8
    int width = 0;
    int height = 0;
};

// A rectangle of the screen in physical pixels. As the capture region it is the client area of
// the game: `left`, `top` can be negative on a monitor left of or above the primary one.
struct Region {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Region&) const = default;
};

// Pixels the grabber delivers: blue, green, red, 3 bytes per pixel, rows `stride` bytes apart.
// Valid until the grabber's next grab or its destruction.
struct ImageView {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    const std::uint8_t* data = nullptr;
};

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // Top-level windows in the enumerator's order (X11: viewable ones only).
    virtual std::vector<WindowEntry> list_windows() = 0;
    // Process that owns the window; absent when it cannot be told.
    virtual std::optional<std::uint64_t> owner_pid(WindowHandle window) = 0;
    virtual std::uint64_t current_pid() = 0;
    // The client area in screen coordinates. A minimised window gives 0 x 0 at its position; a
    // window that has gone gives the zeroed rectangle.
    virtual Region client_region(WindowHandle window) = 0;
    // Restores a minimised window (ShowWindow with 9).
    virtual void restore(WindowHandle window) = 0;
    // Asks for the window to become the foreground window; the answer shows in foreground().
    virtual void set_foreground(WindowHandle window) = 0;
    // The window that has the keyboard focus now; 0 when none.
    virtual WindowHandle foreground() = 0;
};

// One grabber is opened per loop (a run, a menu pass, a capture session) and reused for every
// capture of that loop; its buffer is allocated once.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // Captures `region` of the screen. A region with no area (a minimised window's) gives an
    // empty view (0 x 0); the part of a region that lies off the screen comes back black.
    // Throws PlatformError when the capture itself fails.
    virtual ImageView grab(const Region& region) = 0;
    // The same capture packed straight into the caller's picture: `region`'s height rows of
    // width x 3 bytes, `stride` bytes apart (the region must have an area). The backends
    // override it to spare the copy out of their own buffer, which every tick would pay.
    virtual void grab_into(const Region& region, std::uint8_t* out, std::size_t stride) {
        const ImageView view = grab(region);
        const std::size_t row_bytes = static_cast<std::size_t>(view.width) * 3;
        for (int y = 0; y < view.height; ++y)
            std::memcpy(out + static_cast<std::size_t>(y) * stride, view.data + static_cast<std::size_t>(y) * view.stride,
                        row_bytes);
    }
};

// Synthetic input as the game sees it from a real keyboard and mouse. Key names: "space",
// "escape", "enter", "up", "down", "left", "right", "f9" to "f12". An unknown name throws
// std::invalid_argument. No call adds a pause of its own.
class Input {
public:
    virtual ~Input() = default;
    virtual void key_down(std::string_view key) = 0;
    virtual void key_up(std::string_view key) = 0;
    // Down and up at once. A release the input refuses is tried once more on the way out.
    virtual void press(std::string_view key);
    // Absolute move to a screen point (physical pixels of the whole virtual desktop).
    virtual void move_to(int x, int y) = 0;
    virtual void mouse_down() = 0;
    virtual void mouse_up() = 0;
    // Left button down and up at once, with the same second try of a refused release.
    virtual void click();
    // Wheel notches at the cursor: positive scrolls up, negative down.
    virtual void wheel(int notches) = 0;
};

// System-wide hotkeys; callbacks run on the hook's own thread.
class KeyboardHook {
public:
    virtual ~KeyboardHook() = default;
    // Throws PlatformError when the key cannot be registered (taken by another program).
    virtual void add_hotkey(std::string_view key, std::function<void()> callback) = 0;
    virtual void remove_hotkey(std::string_view key) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual WindowSystem& windows() = 0;
    virtual Input& input() = 0;
    virtual std::unique_ptr<ScreenGrabber> open_grabber() = 0;
    virtual std::unique_ptr<KeyboardHook> open_keyboard_hook() = 0;
    // Whether a key is down on the physical keyboard, synthetic presses included.
    virtual bool is_key_down(std::string_view key) = 0;
};

// Process-wide DPI awareness, made once at program start before any window is created,
// enumerated or grabbed (a no-op on X11, where pixels are always physical).
// Launcher and agent form: per-monitor v2 context, else per-monitor, else system aware.
void set_dpi_awareness_launcher_form();
// Capture-tool form: per-monitor, else system aware, else nothing.
void set_dpi_awareness_capture_form();

// The desktop's own backend: X11 on Linux, Win32 on Windows. Throws PlatformError when the
// desktop cannot be reached (no X display, say).
std::unique_ptr<Platform> open_native_platform();

// Key names every backend accepts.
const std::vector<std::string>& key_names();
bool is_known_key(std::string_view key);

}  // namespace brakken::platform
