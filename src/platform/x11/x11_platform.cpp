/*
 * Ties the X11 parts together behind one Platform: windows, input, grabbers and the key-state
 * query are given the same shared Connection, while a keyboard hook gets only the display's name
 * and connects for itself.
 */
#include "platform/x11/x11_platform.hpp"

#include <array>

#include "platform/x11/x11_backend.hpp"

namespace brakken::platform {

namespace {

class X11Platform final : public Platform {
public:
    explicit X11Platform(const std::string& display_name)
        : c_(std::make_shared<x11::Connection>(display_name)),
          windows_(x11::make_window_system(c_)),
          input_(x11::make_input(c_)) {}

    WindowSystem& windows() override { return *windows_; }
    Input& input() override { return *input_; }
    std::unique_ptr<ScreenGrabber> open_grabber() override { return x11::make_grabber(c_); }
    std::unique_ptr<KeyboardHook> open_keyboard_hook() override { return x11::make_keyboard_hook(c_->name()); }

    bool is_key_down(std::string_view key) override {
        std::lock_guard lock(c_->mutex);
        const KeyCode code = x11::keycode_for(*c_, key);
        std::array<char, 32> keys{};
        XQueryKeymap(c_->display(), keys.data());
        // The keymap holds one bit per keycode, 256 in 32 bytes: keycode 75 is byte 9, bit 3.
        return (static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1;
    }

private:
    // Must stay declared before the two members below, whose initialisers pass it on.
    std::shared_ptr<x11::Connection> c_;
    std::unique_ptr<WindowSystem> windows_;
    std::unique_ptr<Input> input_;
};

}  // namespace

std::unique_ptr<Platform> open_x11_platform(const std::string& display_name) {
    return std::make_unique<X11Platform>(display_name);
}

std::unique_ptr<Platform> open_native_platform() { return open_x11_platform(""); }

}  // namespace brakken::platform
