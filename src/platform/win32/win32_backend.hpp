#pragma once
// The pieces of the Win32 backend, one source file each; win32_platform.cpp puts them together.
// No Windows header here: its macros stay inside the backend's .cpp files.

#include <memory>
#include <string_view>

#include "platform/platform.hpp"

namespace brakken::platform::win32 {

std::unique_ptr<WindowSystem> make_window_system();
std::unique_ptr<Input> make_input();
// GDI capture: its device contexts and DIB section live as long as the grabber.
std::unique_ptr<ScreenGrabber> make_gdi_grabber();
// RegisterHotKey on a thread of its own with a message loop.
std::unique_ptr<KeyboardHook> make_hotkey_thread();
// GetAsyncKeyState: the physical keyboard and synthetic presses alike.
bool async_key_down(std::string_view key);

}  // namespace brakken::platform::win32
