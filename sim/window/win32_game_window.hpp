#pragma once
// The game's window on Windows builds without Qt: a fixed 1600 x 900 client area titled
// "Vampire Survivors" that shows the game as it runs and hands it the keyboard and mouse, as the
// Qt window does, and only while it has the focus. No Windows header here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace brakken::sim {

class PlayDriver;

// "space", "escape", "enter", "up", "down", "left", "right"; absent for every other key.
// `virtual_key` is a Windows virtual-key code (VK_...).
std::optional<std::string_view> game_key_name_win32(unsigned virtual_key);

class Win32GameWindow {
public:
    // Creates the window, not yet shown. Throws std::runtime_error when Windows refuses.
    explicit Win32GameWindow(PlayDriver& driver);
    ~Win32GameWindow();
    Win32GameWindow(const Win32GameWindow&) = delete;
    Win32GameWindow& operator=(const Win32GameWindow&) = delete;

    void show();
    // The HWND, for tests that send the window messages of their own.
    std::uintptr_t handle() const;
    // Dispatches messages until the window is closed. Returns 0, or 1 when the driver failed
    // (the events file could not be written), after one line on standard error.
    int run();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace brakken::sim
