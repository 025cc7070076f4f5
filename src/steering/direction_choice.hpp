#pragma once
// The wanted direction: threat pushes away, gems pull, targets pull harder. Weights shift with
// crowding and health, and a sideways term carries the character around a growing crowd rather
// than straight away from it.

#include <optional>
#include <set>
#include <utility>

#include "steering/directions.hpp"
#include "steering/maps.hpp"

namespace brakken::steering {

inline constexpr double W_THREAT = 1.0;        // base weight of threat repulsion
inline constexpr double W_GEM = 0.9;           // base weight of gem attraction
inline constexpr double THREAT_FALLOFF = 2.0;  // power of the distance a cell's threat is divided by
inline constexpr double W_CHEST = 2.6;         // weight of the chest goal
inline constexpr double W_ORBIT = 0.7;         // sideways term, times the danger level
inline constexpr double W_MAPITEM = W_CHEST;   // pause-map target, pursued to the end
inline constexpr double HP_PANIC = 0.5;        // health ratio below which fear sets in
inline constexpr double HP_NEED_FOOD = 0.6;    // below it, food pulls harder than a chest
inline constexpr double SAFE_DIR_BIAS_WEIGHT = 25.0;

// What went into one wanted vector; the agent prints it in status lines and on live shots.
struct SteeringDiagnostics {
    Vec2 repel;     // unit vector of threat repulsion, or (0, 0)
    Vec2 attract;   // unit vector of gem attraction, or (0, 0)
    Vec2 goal;      // unit vector towards the chest goal, or (0, 0)
    Vec2 pickup;    // unit vector towards the health pickup, or (0, 0)
    Vec2 map_item;  // unit vector towards the pause-map target, or (0, 0)
    double danger = 0.0;
    double hp = 1.0;
    double w_threat = 0.0;  // final weights
    double w_gem = 0.0;
    double threat_sum = 0.0;
    double gem_sum = 0.0;
};

// (x, y) / length, or (0, 0) for a length of 1e-6 or less.
Vec2 unit(Vec2 v);

// The wanted movement vector (not normalised; only its direction matters) and what went into
// it. Targets are directions of any length; absent ones add nothing.
std::pair<Vec2, SteeringDiagnostics> desired_vector(const CellMap& threat, const CellMap& gems,
                                                    std::optional<Vec2> goal = std::nullopt,
                                                    std::optional<Vec2> pickup = std::nullopt,
                                                    std::optional<Vec2> map_item = std::nullopt, double hp = 1.0,
                                                    double w_threat = W_THREAT, double w_gem = W_GEM,
                                                    double w_goal = W_CHEST);

// The direction whose 45-degree sector holds the vector (ties to the earlier direction), or
// absent for a vector shorter than 0.0001.
std::optional<Dir> quantize(double vx, double vy);

// The two ways to slide along a wall met in direction `d`: a quarter turn clockwise on screen,
// then anticlockwise.
std::pair<Dir, Dir> perpendicular_dirs(Dir d);

// Threat in the half of the screen ahead of direction `d`, each cell weighted by the cosine to
// it, without distance falloff.
double direction_threat(const CellMap& threat, Dir d);

// The least threatened direction, pulled towards `bias`; excluded directions are left out unless
// that leaves nothing. Ties go to the earlier direction.
Dir safest_direction(const CellMap& threat, std::optional<Vec2> bias = std::nullopt,
                     double bias_weight = SAFE_DIR_BIAS_WEIGHT, const std::set<Dir>& exclude = {});

}  // namespace brakken::steering
