#include "steering/directions.hpp"

#include <cmath>

namespace brakken::steering {

namespace {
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
}  // namespace

std::optional<int> direction_index(std::string_view name) {
    for (std::size_t i = 0; i < DIRECTIONS.size(); ++i)
        if (DIRECTIONS[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

const std::vector<std::string>& arrow_keys(std::string_view name) {
    static const std::vector<std::string> none;
    const auto i = direction_index(name);
    return i ? KEY_TABLE[static_cast<std::size_t>(*i)] : none;
}

std::optional<Vec2> unit_vector(std::string_view name) {
    const auto i = direction_index(name);
    if (!i) return std::nullopt;
    const auto& d = DIRECTIONS[static_cast<std::size_t>(*i)];
    const double len = std::hypot(d.dx, d.dy);
    return Vec2{d.dx / len, d.dy / len};
}

}  // namespace brakken::steering
