#pragma once
// The press the game's buttons take: cursor first, a moment for the game to see it there, then
// the button held down. A click whose button goes down and up at the same instant is lost.

#include "platform/platform.hpp"

namespace brakken::menus {

inline constexpr double CURSOR_SETTLE = 0.12;  // between the cursor move and the button

// One held left click at the screen point (x, y), then `settle` seconds for the game to react.
void _held_click(platform::Input& input, int x, int y, double hold, double settle);

}  // namespace brakken::menus
