#include "agent/inventory_belief.hpp"

#include <algorithm>

namespace brakken::agent {

bool InventoryBelief::holds(const std::string& name) const {
    return std::any_of(items.begin(), items.end(), [&](const auto& e) { return e.name == name; });
}

void InventoryBelief::note_pick(const std::optional<std::string>& name) {
    if (!name) return;
    const auto it = std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.name == name; });
    if (it != items.end()) {
        ++it->level;  // no cap: the next read shows the true level
        return;
    }
    items::InventoryItem added;
    added.name = name;
    added.level = 1;
    added.shelf = 9;  // not read from the screen
    added.col = 9;
    items.push_back(std::move(added));
}

}  // namespace brakken::agent
