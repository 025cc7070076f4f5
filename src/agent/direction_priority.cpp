/*
 * Reduces the competing votes to one direction by returning at the first source present.
 */
#include "agent/direction_priority.hpp"

#include "steering/direction_choice.hpp"

namespace brakken::agent {

std::optional<steering::Dir> steered_direction(const DirectionVotes& votes) {
    if (votes.human) return std::nullopt;
    if (votes.escape) return votes.escape;
    if (votes.stuck) return votes.stuck;
    if (votes.wall) return votes.wall;
    // Targets are vectors, so the winner is quantized; an absent result here does not fall through
    // to wanted.
    for (const auto* target : {&votes.detour, &votes.chest, &votes.map_item})
        if (*target) return steering::quantize((*target)->x, (*target)->y);
    return votes.wanted;
}

}  // namespace brakken::agent
