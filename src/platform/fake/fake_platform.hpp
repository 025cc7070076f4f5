#pragma once
// A platform for tests without a display: windows are a scripted list, frames come from a
// callback, and every input is recorded with the (test) clock's time.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/platform.hpp"

namespace brakken::platform::fake {

struct InputEvent {
    double t = 0.0;
    std::string kind;  // "key_down", "key_up", "move", "mouse_down", "mouse_up", "wheel"
    std::string key;   // for key events
    int x = 0;         // cursor position at the event (screen coordinates)
    int y = 0;
    int notches = 0;   // for "wheel"
};

// Short text of an event for comparing sequences in tests: "down:right", "up:space",
// "move:815,600", "mouse_down", "mouse_up", "wheel:+20".
std::string describe(const InputEvent& e);

class FakePlatform;

class FakeKeyboardHook final : public KeyboardHook {
public:
    explicit FakeKeyboardHook(FakePlatform& owner) : owner_(owner) {}
    void add_hotkey(std::string_view key, std::function<void()> callback) override;
    void remove_hotkey(std::string_view key) override;

private:
    FakePlatform& owner_;
};

class FakePlatform final : public Platform, public WindowSystem, public Input {
public:
    FakePlatform();

    // --- scripted desktop -------------------------------------------------------------
    std::vector<WindowEntry> window_list;
    std::map<WindowHandle, Region> regions;           // client regions; missing = window gone
    std::map<WindowHandle, std::uint64_t> owners;     // owner pid per window
    std::uint64_t pid = 4242;                         // this process
    WindowHandle foreground_window = 0;
    bool foreground_allowed = true;                   // set_foreground() takes effect
    std::set<std::string> human_keys;                 // keys held by a person (is_key_down)

    // Frame for each grab: BGR picture of the region's size. Without a source, grabs are black.
    std::function<cv::Mat(const Region&)> frame_source;
    // Called after every recorded input, e.g. by a reactive screen script.
    std::function<void(const InputEvent&)> on_input;

    // --- what happened ----------------------------------------------------------------
    std::vector<InputEvent> events;
    int grabs = 0;
    int grabbers_opened = 0;
    int grabbers_open = 0;
    std::set<std::string> keys_down;                  // synthetic keys currently down
    bool button_down = false;                         // the synthetic left button is down
    int cursor_x = 0;
    int cursor_y = 0;
    std::map<std::string, std::function<void()>> hotkeys;

    // Events as short texts (see describe()).
    std::vector<std::string> event_texts() const;
    // Convenience: one window titled `title` whose client area is `region`.
    WindowHandle add_window(std::string title, Region region, int outer_width = -1, int outer_height = -1,
                            std::uint64_t owner = 1000);
    // Runs a registered hotkey's callback as the hook's thread would.
    void fire_hotkey(std::string_view key);

    // --- Platform ---------------------------------------------------------------------
    WindowSystem& windows() override { return *this; }
    Input& input() override { return *this; }
    std::unique_ptr<ScreenGrabber> open_grabber() override;
    std::unique_ptr<KeyboardHook> open_keyboard_hook() override;
    bool is_key_down(std::string_view key) override;

    // --- WindowSystem -----------------------------------------------------------------
    std::vector<WindowEntry> list_windows() override { return window_list; }
    std::optional<std::uint64_t> owner_pid(WindowHandle window) override;
    std::uint64_t current_pid() override { return pid; }
    Region client_region(WindowHandle window) override;
    void restore(WindowHandle window) override;
    void set_foreground(WindowHandle window) override;
    WindowHandle foreground() override { return foreground_window; }

    // --- Input ------------------------------------------------------------------------
    void key_down(std::string_view key) override;
    void key_up(std::string_view key) override;
    void move_to(int x, int y) override;
    void mouse_down() override;
    void mouse_up() override;
    void wheel(int notches) override;

private:
    friend class FakeGrabber;
    void record(InputEvent e);
    WindowHandle next_handle_ = 0x100;
};

}  // namespace brakken::platform::fake
