#include "menus/menu_tables.hpp"

#include <stdexcept>

namespace brakken::menus {

namespace {

template <std::size_t N>
std::string label_of(const std::array<Label, N>& labels, std::string_view name) {
    for (const Label& l : labels)
        if (l.name == name) return std::string(l.english);
    return std::string(name);
}

}  // namespace

Point char_pos(std::string_view name) {
    for (const CharacterEntry& c : CHARACTERS)
        if (c.name == name) return {CHAR_COL_X[static_cast<std::size_t>(c.column)], CHAR_ROW_Y[static_cast<std::size_t>(c.row)]};
    throw std::invalid_argument("모르는 캐릭터: " + std::string(name));
}

Point map_pos(std::string_view name) {
    for (const MapEntry& m : MAPS)
        if (m.name == name) return m.point;
    throw std::invalid_argument("모르는 맵: " + std::string(name));
}

std::string char_label(std::string_view name) { return label_of(CHAR_EN, name); }
std::string map_label(std::string_view name) { return label_of(MAP_EN, name); }

}  // namespace brakken::menus
