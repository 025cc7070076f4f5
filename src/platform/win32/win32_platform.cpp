// The Win32 backend put together from its pieces.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/win32/win32_backend.hpp"
#include "platform/win32/win32_keys.hpp"

namespace brakken::platform {

namespace win32 {

bool async_key_down(std::string_view key) {
    // The high bit means the key is down now; the other bits are masked out. An unknown name
    // throws from key_code before the system is asked.
    return (GetAsyncKeyState(key_code(key).virtual_key) & 0x8000) != 0;
}

namespace {

// The window system and input are made with the platform and die with it, so the references handed
// out must not outlive it. Each grabber or hook is a new object that the caller owns.
class Win32Platform final : public Platform {
public:
    WindowSystem& windows() override { return *windows_; }
    Input& input() override { return *input_; }
    std::unique_ptr<ScreenGrabber> open_grabber() override { return make_gdi_grabber(); }
    std::unique_ptr<KeyboardHook> open_keyboard_hook() override { return make_hotkey_thread(); }
    bool is_key_down(std::string_view key) override { return async_key_down(key); }

private:
    std::unique_ptr<WindowSystem> windows_ = make_window_system();
    std::unique_ptr<Input> input_ = make_input();
};

}  // namespace

}  // namespace win32

std::unique_ptr<Platform> open_native_platform() { return std::make_unique<win32::Win32Platform>(); }

}  // namespace brakken::platform
