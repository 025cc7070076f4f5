#pragma once
// The level-up decision: the held items summarised, the evolutions within reach, every offered
// option scored on one ladder, and the choice to pick, skip or banish.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "decision/recipe_db.hpp"
#include "items/inventory_item.hpp"
#include "items/option_record.hpp"

namespace brakken::decision {

inline constexpr int ACCESSORY_MAX_LEVEL = 5;
inline constexpr int UNKNOWN_ITEM_PENALTY = 50;

inline constexpr int WEAPON_LEVEL_BASELINE = 2;
inline constexpr double EVO_MARKER_FLOOR = 950;
// Held passives not worth levelling past this level.
inline const std::map<std::string, int> PICKUP_LEVEL_CAP = {{"매혹구", 2}, {"빈책", 1}};
inline const std::set<std::string> AVOID_ITEMS = {"검은드릴", "마법주문두루마리"};
// Tie-break among new weapons.
inline const std::map<std::string, int> STARTER_WEAPON_PRIORITY = {
    {"채찍", 1}, {"마늘", 1}, {"성수", 1}, {"룬트레이서", 1}, {"마나의노래", 1}};

// Item name to level, in the order the names first appeared.
class LevelMap {
public:
    std::optional<int> get(const std::string& name) const;
    bool contains(const std::string& name) const { return get(name).has_value(); }
    // A name already present keeps its place and takes the new level.
    void set(const std::string& name, int level);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<std::pair<std::string, int>>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, int>> entries_;
};

struct InventorySummary {
    LevelMap weapons;
    LevelMap passives;
    LevelMap unknown;  // "?" + shelf + "-" + column
    std::set<std::string> held;
};

struct Candidate {
    Recipe recipe;
    std::string result;
    std::string weapon;
    int weapon_level = 0;
    int weapon_max = DEFAULT_WEAPON_MAX;
    std::vector<std::string> missing_accessories;
    int steps_left = 0;
    bool unreachable = false;
    bool ready = false;
};

struct ScoredOption {
    int index = 0;
    std::optional<std::string> name;
    double score = 0;
    std::string reason;
};

struct Decision {
    std::string action;        // "pick", "skip" or "banish"
    std::optional<int> index;  // absent for "skip"
    std::string reason;
    std::vector<ScoredOption> scored;
    std::vector<Candidate> candidates;
    InventorySummary state;
    std::optional<Candidate> target;
};

// Uses left per button ("reroll", "skip", "banish"); a button not in the map has none.
using Resources = std::map<std::string, int>;
using KnownItems = std::set<std::string>;

InventorySummary summarize_inventory(const std::vector<items::InventoryItem>& items, const RecipeDb& db);
int weapon_max_level(const std::string& name, const RecipeDb& db);
std::vector<Candidate> evolution_candidates(const InventorySummary& state, const RecipeDb& db,
                                            const std::optional<KnownItems>& known_items = std::nullopt);

bool _is_weapon(const std::string& name, const RecipeDb& db);
const Recipe* _recipe_for_weapon(const std::string& name, const RecipeDb& db);

std::pair<double, std::string> evaluate_option(const std::optional<std::string>& option_name,
                                               const InventorySummary& state, const RecipeDb& db,
                                               const std::vector<Candidate>& candidates);

// `options` must not be empty (std::invalid_argument otherwise).
Decision decide(const std::vector<items::OptionRecord>& options,
                const std::vector<items::InventoryItem>& inv_items, const RecipeDb& db,
                const std::optional<Resources>& resources = std::nullopt,
                std::optional<bool> slots_tight = std::nullopt,
                const std::optional<KnownItems>& known_items = std::nullopt,
                const std::optional<std::vector<bool>>& evo_flags = std::nullopt);

// A readable account of a decision, one fact per line.
std::string explain(const Decision& result);

}  // namespace brakken::decision
