/*
 * Stores the walking targets with their texts and picks the one to follow. Setting the chest or
 * map item again replaces it and restarts its timeout; item_on_the_way finds a detour candidate
 * among map hits.
 */
#include "agent/targets.hpp"

#include <utility>

#include <fmt/format.h>

namespace brakken::agent {

bool Targets::sight_chest(steering::Vec2 direction, double distance, double now) {
    // Read before the assignment below, after which it would be false every time.
    const bool fresh = !goal_;
    goal_ = direction;
    goal_info_ = fmt::format("거리{:.0f}", distance);
    goal_since_ = now;
    return fresh;
}

void Targets::drop_chest() {
    // goal_since_ may keep its old value, since chest_stale tests the goal first.
    goal_.reset();
    goal_info_.clear();
}

void Targets::aim_map_item(steering::Vec2 way, std::string info, double now) {
    map_item_ = way;
    map_item_info_ = std::move(info);
    map_item_since_ = now;
}

void Targets::drop_map_item() {
    map_item_.reset();
    map_item_info_.clear();
}

void Targets::aim_detour(steering::Vec2 way, std::string info) {
    detour_ = way;
    detour_info_ = std::move(info);
}

void Targets::drop_detour() {
    detour_.reset();
    detour_info_.clear();
}

std::optional<steering::Vec2> Targets::bearing() const { return detour_ ? detour_ : goal_ ? goal_ : map_item_; }

std::optional<mapsearch::MapHit> item_on_the_way(const std::vector<mapsearch::MapHit>& items,
                                              std::optional<steering::Vec2> heading) {
    if (!heading) return std::nullopt;
    const mapsearch::MapHit* best = nullptr;
    for (const mapsearch::MapHit& h : items) {
        // Near-zero distances are dropped ahead of the division below.
        if (h.distance > DETOUR_MAX_DISTANCE || h.distance < 0.001) continue;
        // Cosine of the angle to a heading of length 1: offset (60, 80) at distance 100 against
        // (1, 0) gives 0.6, which passes 0.5.
        const double cos_off = (h.offset.x * heading->x + h.offset.y * heading->y) / h.distance;
        if (cos_off < DETOUR_ANGLE_COS) continue;
        if (!best || h.distance < best->distance) best = &h;
    }
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace brakken::agent
