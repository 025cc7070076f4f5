#pragma once
// The keys the game listens to, from Qt's key codes to the game's key names.

#include <optional>
#include <string_view>

namespace brakken::sim {

// "space", "escape", "enter", "up", "down", "left", "right"; absent for every other key.
// `qt_key` is a Qt::Key value.
std::optional<std::string_view> game_key_name(int qt_key);

}  // namespace brakken::sim
