/*
 * Looks up names, arrow keys and vectors by using the Dir value as a table index, and turns
 * directions by arithmetic on that value.
 */
#include "steering/directions.hpp"

#include <cmath>
#include <ostream>

#include "core/log_format.hpp"

namespace brakken::steering {

namespace {
// Entries must stay in the order of Dir; the check in the header covers DIRECTIONS, not this
// table.
const std::array<std::vector<std::string>, 8> KEY_TABLE = {{
    {"right"},
    {"down", "right"},
    {"down"},
    {"down", "left"},
    {"left"},
    {"up", "left"},
    {"up"},
    {"up", "right"},
}};

std::size_t index(Dir d) { return static_cast<std::size_t>(d); }
}  // namespace

std::string_view name(Dir d) { return DIRECTIONS[index(d)].name; }

std::string name_or_none(const std::optional<Dir>& d) {
    return core::or_none(d ? std::optional<std::string>(name(*d)) : std::nullopt);
}

std::optional<Dir> parse_dir(std::string_view text) {
    for (const auto& d : DIRECTIONS)
        if (d.name == text) return d.dir;
    return std::nullopt;
}

// The remainder of a negative number is not positive in C++, hence the second one: right turned by
// -2 gives -2, then 6, which is up.
Dir turned(Dir d, int eighths) { return static_cast<Dir>(((static_cast<int>(d) + eighths) % 8 + 8) % 8); }

const std::vector<std::string>& arrow_keys(Dir d) { return KEY_TABLE[index(d)]; }

Vec2 unit_vector(Dir d) {
    const auto& e = DIRECTIONS[index(d)];
    const double len = std::hypot(e.dx, e.dy);
    return Vec2{e.dx / len, e.dy / len};
}

std::ostream& operator<<(std::ostream& out, Dir d) { return out << name(d); }

}  // namespace brakken::steering
