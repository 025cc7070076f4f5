#pragma once
// What the agent believes it holds. The pause screen is read at the start of a run, every few
// seconds and after a pick the belief cannot follow; in between the belief follows the agent's
// own picks.

#include <optional>
#include <string>
#include <vector>

#include "items/inventory_item.hpp"

namespace brakken::agent {

inline constexpr double INVENTORY_REFRESH = 5;

struct InventoryBelief {
    std::vector<items::InventoryItem> items;
    double last_refresh = 0.0;  // when the last pause-screen read began
    std::vector<std::optional<std::string>> picks;  // every level-up pick, absent when not recognised
    bool map_zoomed = false;  // the pause screen's map is zoomed once per run

    bool refresh_due(double now) const { return now - last_refresh > INVENTORY_REFRESH; }
    bool holds(const std::string& name) const;
    // A held item gains a level, a new one is added at level 1; an unnamed pick changes nothing.
    void note_pick(const std::optional<std::string>& name);
};

}  // namespace brakken::agent
