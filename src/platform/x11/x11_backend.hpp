#pragma once
// Private to the X11 backend: how its pieces are made. Each piece lives in its own file.

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "platform/x11/x11_connection.hpp"

namespace brakken::platform::x11 {

// The key code that types `key` (a name of key_names()). Throws std::invalid_argument for an
// unknown name and PlatformError when the keyboard map has no key for it.
KeyCode keycode_for(Connection& c, std::string_view key);

std::unique_ptr<WindowSystem> make_window_system(std::shared_ptr<Connection> c);
std::unique_ptr<ScreenGrabber> make_grabber(std::shared_ptr<Connection> c);
std::unique_ptr<Input> make_input(std::shared_ptr<Connection> c);
// The hook opens a connection of its own to `display_name`, served by its own thread.
std::unique_ptr<KeyboardHook> make_keyboard_hook(const std::string& display_name);

}  // namespace brakken::platform::x11
