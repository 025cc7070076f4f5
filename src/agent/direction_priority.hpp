#pragma once
// Which direction the movement step steers: every source says what it wants, and the first in
// the order below that has something wins.

#include <optional>

#include "steering/directions.hpp"

namespace brakken::agent {

struct DirectionVotes {
    bool human = false;                   // a human drives: the agent steers nothing
    std::optional<steering::Dir> escape;     // a forced escape still running
    std::optional<steering::Dir> stuck;      // the escape this tick's stuck verdict starts
    std::optional<steering::Dir> wall;       // the slide along a measured wall
    std::optional<steering::Vec2> detour;    // an item on the way to the chest
    std::optional<steering::Vec2> chest;     // the chest goal
    std::optional<steering::Vec2> map_item;  // the pause-map item
    std::optional<steering::Dir> wanted;     // the blend of threats, gems and food
};

// Human, escape, stuck, wall, detour, chest, map item, wanted vector. A target that is present
// decides even when its bearing names no direction.
std::optional<steering::Dir> steered_direction(const DirectionVotes& votes);

}  // namespace brakken::agent
