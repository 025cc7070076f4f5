// The bearing from the character (always at the screen centre) to the nearest hit.

#include <cmath>

#include "mapsearch/gamemap.hpp"

namespace brakken::mapsearch {

namespace {

// Turns template hits into a unit direction and pixel distance from the fixed screen centre to the
// closest hit. The single-kind calls run their own finders, while the combined call takes both hit
// lists from one search; either way the lists pass through the same selection, so the results
// share one rule.
struct Nearest {
    ScreenHit hit;
    Vec2 direction;
    double distance = 0.0;
    int count = 0;
};

// Compares squared distances; the strict test keeps the earlier hit on a tie, which is the
// better-scoring one because the finders sort by falling score.
std::optional<Nearest> nearest(const std::vector<ScreenHit>& hits) {
    if (hits.empty()) return std::nullopt;
    const ScreenHit* best = &hits.front();
    double best_d2 = INFINITY;
    for (const auto& h : hits) {
        const double dx = h.pos.x - SCREEN_CENTER.x, dy = h.pos.y - SCREEN_CENTER.y;
        if (dx * dx + dy * dy < best_d2) {
            best_d2 = dx * dx + dy * dy;
            best = &h;
        }
    }
    const double dx = best->pos.x - SCREEN_CENTER.x, dy = best->pos.y - SCREEN_CENTER.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Prevents dividing by zero below.
    if (distance < 0.001) return std::nullopt;
    // A hit at (860, 530) gives offsets 60 and 80, distance 100 and direction (0.6, 0.8).
    return Nearest{*best, {dx / distance, dy / distance}, distance, static_cast<int>(hits.size())};
}

std::optional<ChestBearing> chest_bearing(const std::vector<ScreenHit>& hits) {
    const auto n = nearest(hits);
    if (!n) return std::nullopt;
    return ChestBearing{n->direction, n->hit.pos, SCREEN_CENTER, n->distance, n->hit.kind, n->hit.score, n->count};
}

std::optional<PickupBearing> pickup_bearing(const std::vector<ScreenHit>& hits) {
    const auto n = nearest(hits);
    if (!n) return std::nullopt;
    return PickupBearing{n->direction, n->hit.pos, SCREEN_CENTER, n->distance, n->hit.kind, n->hit.score, n->count};
}

}  // namespace

std::optional<ChestBearing> chest_direction(const BgrFrame& frame) {
    // While an arcana chest is in sight, ordinary chests wait.
    auto hits = find_arcana(frame);
    // The count therefore never mixes arcana and ordinary chests.
    if (hits.empty()) hits = find_chests(frame);
    return chest_bearing(hits);
}

std::optional<PickupBearing> pickup_direction(const BgrFrame& frame) { return pickup_bearing(find_pickups(frame)); }

LiveBearings live_bearings(const BgrFrame& frame) {
    const LiveHits hits = _live_hits(frame);
    return {chest_bearing(hits.chests), pickup_bearing(hits.pickups)};
}

}  // namespace brakken::mapsearch
