#pragma once
// One held item as the agent believes it: read from the pause screen, or added by a pick.

#include <array>
#include <optional>
#include <string>

namespace brakken::items {

struct InventoryItem {
    std::optional<std::string> name;          // absent when the icon was not identified
    std::optional<double> score;              // absent for an entry added by a pick
    int level = 1;
    int shelf = 9;                            // 9 marks an entry not read from the screen
    int col = 9;
    std::optional<std::array<int, 4>> icon_box;  // (x0, y0, x1, y1), client coordinates
};

}  // namespace brakken::items
