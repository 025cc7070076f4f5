#pragma once
// Windows and keyboard state of an X display, made and read directly by the test process. Free
// of Xlib headers, so it mixes with GoogleTest.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brakken::testkit {

using WindowId = std::uint64_t;

struct WindowRequest {
    std::optional<std::string> net_wm_name;  // _NET_WM_NAME, UTF-8
    std::optional<std::string> wm_name;      // WM_NAME, Latin-1 bytes
    int x = 37;
    int y = 53;
    int width = 1600;
    int height = 900;
    int border = 0;
    bool mapped = true;
    bool override_redirect = false;
    std::optional<long> pid;                 // _NET_WM_PID
    bool pattern = false;                    // paint pattern_at(); otherwise a plain grey
};

// A window titled `title` the usual way: both _NET_WM_NAME and WM_NAME.
WindowRequest titled(const std::string& title, int width = 1600, int height = 900);

class TestDisplay {
public:
    explicit TestDisplay(const std::string& display_name);
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // Returns once the window is mapped (when `request.mapped`).
    WindowId create(const WindowRequest& request);
    void destroy(WindowId w);
    void unmap(WindowId w);
    // Asks for the window to be mapped, without waiting for it.
    void map(WindowId w);
    void focus(WindowId w);
    // Asks the window manager to minimise the window.
    void iconify(WindowId w);
    // The first child of `w`, made on request: for focus that sits on a sub-window.
    WindowId create_child(WindowId w);

    // Plays a window manager that follows no desktop conventions: puts the client into a frame
    // `decoration` pixels larger on every side, marks it with WM_STATE; returns the frame.
    WindowId frame(WindowId client, int decoration);
    // Plays a window manager's announcements without being one.
    void set_client_list(const std::vector<WindowId>& windows);
    WindowId publish_wm_check();
    bool window_manager_running();
    WindowId parent_of(WindowId w);
    WindowId root();

    // Keys down in the server (XQueryKeymap), by keysym name ("Up", "Left").
    bool key_down(const std::string& keysym_name);
    // Presses and releases a key through XTest (for lock keys the backend has no name for).
    void tap_key(const std::string& keysym_name);

private:
    void* display_;  // Display*
};

}  // namespace brakken::testkit
