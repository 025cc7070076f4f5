#pragma once
// The eight directions, their names in logs, their arrow keys and unit vectors.

#include <array>
#include <iosfwd>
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

// Clockwise around the compass as seen on the screen, starting at Right; the directions two
// places before and after one are its perpendiculars. Wherever a choice among equals goes to
// "the earlier direction", it is the earlier one in this order.
enum class Dir { Right, DownRight, Down, DownLeft, Left, UpLeft, Up, UpRight };

struct Direction {
    Dir dir;
    std::string_view name;  // as logs and reports write it
    int dx;
    int dy;
};

// In the order of Dir.
inline constexpr std::array<Direction, 8> DIRECTIONS = {{
    {Dir::Right, "right", 1, 0},
    {Dir::DownRight, "downright", 1, 1},
    {Dir::Down, "down", 0, 1},
    {Dir::DownLeft, "downleft", -1, 1},
    {Dir::Left, "left", -1, 0},
    {Dir::UpLeft, "upleft", -1, -1},
    {Dir::Up, "up", 0, -1},
    {Dir::UpRight, "upright", 1, -1},
}};
static_assert(
    [] {
        for (std::size_t i = 0; i < DIRECTIONS.size(); ++i)
            if (static_cast<std::size_t>(DIRECTIONS[i].dir) != i) return false;
        return true;
    }(),
    "DIRECTIONS is indexed by Dir");

// The direction's name in logs, reports and records ("right", "downright", ...).
std::string_view name(Dir d);
// The name of a direction, or "None" for none, as the log writes an absent name.
std::string name_or_none(const std::optional<Dir>& d);
// The direction a name stands for; absent for any other text.
std::optional<Dir> parse_dir(std::string_view text);

// The direction `eighths` steps clockwise from `d` (negative: anticlockwise).
Dir turned(Dir d, int eighths);

// Arrow keys that produce a direction.
const std::vector<std::string>& arrow_keys(Dir d);

// Unit vector of a direction.
Vec2 unit_vector(Dir d);

// For test failure messages: the name.
std::ostream& operator<<(std::ostream& out, Dir d);

}  // namespace brakken::steering
