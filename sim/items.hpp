#pragma once
// The items the simulated game knows: Korean names without spaces, their class and maximum
// level, and the line of description the level-up pop-up shows.

#include <span>
#include <string_view>

namespace brakken::sim {

enum class ItemClass { Weapon, Evolved, Passive, Consumable };

struct ItemInfo {
    std::string_view name;
    ItemClass cls;
    int max_level;
    std::string_view description;
};

std::span<const ItemInfo> item_catalogue();

// The catalogue entry, or nullptr for a name the game does not know.
const ItemInfo* find_item(std::string_view name);

// The entry; throws std::invalid_argument naming the item when it is unknown.
const ItemInfo& item_info(std::string_view name);

// Weapons (evolved ones included) fill a column of nine pip sockets, passives six.
bool is_weapon_class(ItemClass cls);

}  // namespace brakken::sim
