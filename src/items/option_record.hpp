#pragma once
// What one option box of the level-up pop-up offers, as icon matching saw it.

#include <array>
#include <optional>
#include <string>

namespace brakken::items {

struct OptionRecord {
    std::optional<std::string> name;    // absent when no template reached the threshold
    double score = -1.0;                // best correlation; -1.0 when no template could be tried
    std::optional<std::array<int, 2>> pos;  // (x, y) client coordinates of the best match's corner
};

}  // namespace brakken::items
