#pragma once
// Finding the game's window and the screen rectangle of its client area.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace brakken::window {

using GameWindow = platform::WindowEntry;
using CaptureRegion = platform::Region;

inline constexpr std::string_view WINDOW_KEYWORD = "Vampire";
inline constexpr int EXPECTED_WIDTH = 1600;
inline constexpr int EXPECTED_HEIGHT = 900;

std::uint64_t _my_pid(platform::WindowSystem& ws);

// The first top-level window, in the enumerator's order, whose title holds the keyword (any
// case), that is wider than 100 pixels and that belongs to another process.
std::optional<GameWindow> find_game_window(platform::WindowSystem& ws);

// A fresh client rectangle in screen coordinates; never cached, so a moved window is followed.
CaptureRegion make_region(platform::WindowSystem& ws, const GameWindow& win);

// Writes the window's description for the console. Returns false when the window is minimised
// (the capture tool then ends with status 1).
[[nodiscard]] bool describe_window(const GameWindow& win, const CaptureRegion& region,
                                   const std::function<void(std::string_view)>& print);

// ASCII lower-casing; titles are compared this way against the keyword.
std::string lower_ascii(std::string_view text);

}  // namespace brakken::window
