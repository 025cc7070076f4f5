#pragma once
// The eight direction names, their arrow keys and unit vectors.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brakken::steering {

// A vector in client-area axes: x to the right, y downwards.
struct Vec2 {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Vec2&) const = default;
};

struct Direction {
    std::string_view name;
    int dx;
    int dy;
};

// Clockwise around the compass as seen on the screen, starting at "right"; the entries two
// places before and after an entry are its perpendiculars.
inline constexpr std::array<Direction, 8> DIRECTIONS = {{
    {"right", 1, 0},
    {"downright", 1, 1},
    {"down", 0, 1},
    {"downleft", -1, 1},
    {"left", -1, 0},
    {"upleft", -1, -1},
    {"up", 0, -1},
    {"upright", 1, -1},
}};

// Arrow keys that produce a direction; empty for an unknown name.
const std::vector<std::string>& arrow_keys(std::string_view name);

// Unit vector of a direction; absent for an unknown name.
std::optional<Vec2> unit_vector(std::string_view name);

// Index into DIRECTIONS; absent for an unknown name.
std::optional<int> direction_index(std::string_view name);

}  // namespace brakken::steering
