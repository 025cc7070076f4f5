#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "decision/decide.hpp"

namespace brakken::decision {

std::optional<int> LevelMap::get(const std::string& name) const {
    for (const auto& [n, level] : entries_)
        if (n == name) return level;
    return std::nullopt;
}

void LevelMap::set(const std::string& name, int level) {
    for (auto& [n, l] : entries_)
        if (n == name) {
            l = level;
            return;
        }
    entries_.emplace_back(name, level);
}

InventorySummary summarize_inventory(const std::vector<items::InventoryItem>& items, const RecipeDb& db) {
    std::set<std::string> weapon_names(db.known_weapons.begin(), db.known_weapons.end());
    for (const Recipe& r : db.recipes) weapon_names.insert(r.weapon);
    const std::set<std::string> evolved(db.evolved_results.begin(), db.evolved_results.end());

    // Weapons are told by the database alone: the game wraps its list into shelves by count.
    InventorySummary state;
    for (const auto& item : items) {
        if (!item.name) {
            state.unknown.set(fmt::format("?{}-{}", item.shelf, item.col), item.level);
        } else if (weapon_names.count(*item.name) || evolved.count(*item.name)) {
            state.weapons.set(*item.name, item.level);
        } else {
            state.passives.set(*item.name, item.level);
        }
    }
    for (const auto& [name, level] : state.weapons) state.held.insert(name);
    for (const auto& [name, level] : state.passives) state.held.insert(name);
    return state;
}

int weapon_max_level(const std::string& name, const RecipeDb& db) {
    const auto it = db.weapon_max_level.find(name);
    return it == db.weapon_max_level.end() ? DEFAULT_WEAPON_MAX : it->second;
}

std::vector<Candidate> evolution_candidates(const InventorySummary& state, const RecipeDb& db,
                                            const std::optional<KnownItems>& known_items) {
    std::vector<Candidate> out;
    for (const Recipe& recipe : db.recipes) {
        const std::optional<int> held_level = state.weapons.get(recipe.weapon);
        if (!held_level) continue;
        Candidate c;
        c.recipe = recipe;
        c.result = recipe.result;
        c.weapon = recipe.weapon;
        c.weapon_level = *held_level;
        c.weapon_max = weapon_max_level(recipe.weapon, db);
        int passive_steps = 0;
        for (const std::string& passive : recipe.accessories) {
            const std::optional<int> level = state.passives.get(passive);
            if (!level) {
                c.missing_accessories.push_back(passive);
                passive_steps += recipe.accessories_need_max ? ACCESSORY_MAX_LEVEL : 1;
            } else if (recipe.accessories_need_max && *level < ACCESSORY_MAX_LEVEL) {
                c.missing_accessories.push_back(passive);
                passive_steps += ACCESSORY_MAX_LEVEL - *level;
            }
        }
        c.steps_left = std::max(0, c.weapon_max - c.weapon_level) + passive_steps;
        // A passive the agent cannot recognise cannot be picked on purpose.
        if (known_items)
            for (const std::string& passive : recipe.accessories)
                if (!known_items->count(passive)) {
                    c.steps_left += UNKNOWN_ITEM_PENALTY;
                    c.unreachable = true;
                }
        c.ready = c.weapon_level >= c.weapon_max && c.missing_accessories.empty();
        out.push_back(std::move(c));
    }
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        if (a.steps_left != b.steps_left) return a.steps_left < b.steps_left;
        return a.result < b.result;  // byte order of UTF-8 is code-point order
    });
    return out;
}

}  // namespace brakken::decision
