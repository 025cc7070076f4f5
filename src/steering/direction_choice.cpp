/*
 * Turns threat and gem maps into a movement vector and picks among the eight directions.
 * desired_vector sums pushes and pulls over the cells, reduces each sum to unit length and mixes
 * them by weights that depend on danger and health; quantize maps such a vector to a direction.
 * safest_direction works without that vector, scoring directions by direction_threat less a bias.
 * The functions keep no state and rely on the precomputed offset maps.
 */
#include "steering/direction_choice.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace brakken::steering {

namespace {

constexpr std::size_t ROWS = 18;
constexpr std::size_t COLS = 32;

double map_sum(const CellMap& map) {
    double sum = 0.0;
    for (const auto& row : map)
        for (float v : row) sum += v;
    return sum;
}

Vec2 add(Vec2 a, Vec2 b, double weight = 1.0) { return {a.x + weight * b.x, a.y + weight * b.y}; }

Vec2 unit_of(const std::optional<Vec2>& v) { return v ? unit(*v) : Vec2{}; }

}  // namespace

Vec2 unit(Vec2 v) {
    const double n = std::hypot(v.x, v.y);
    return n > 1e-6 ? Vec2{v.x / n, v.y / n} : Vec2{};
}

std::pair<Vec2, SteeringDiagnostics> desired_vector(const CellMap& threat, const CellMap& gems,
                                                    std::optional<Vec2> goal, std::optional<Vec2> pickup,
                                                    std::optional<Vec2> map_item, double hp, double w_threat,
                                                    double w_gem, double w_goal) {
    Vec2 repel, attract;
    for (std::size_t r = 0; r < ROWS; ++r) {
        for (std::size_t c = 0; c < COLS; ++c) {
            const double ox = detail::OX[r][c], oy = detail::OY[r][c], dist = detail::DIST[r][c];
            // The last division by dist turns the offset into a near-unit direction, so a threat
            // of 1 pushes with about 4 at distance 0.5 and about 16 at 0.25. Gems get only that
            // division and pull about equally from any distance.
            const double push = threat[r][c] / std::pow(dist, THREAT_FALLOFF) / dist;
            repel.x -= push * ox;
            repel.y -= push * oy;
            const double pull = gems[r][c] / dist;
            attract.x += pull * ox;
            attract.y += pull * oy;
        }
    }
    // Only the directions of the sums survive here; the amount of threat can act on the result
    // only through danger.
    const Vec2 ru = unit(repel), au = unit(attract);

    const double danger = danger_level(threat);
    double wt = w_threat * (1.0 + 0.6 * danger);
    double wg = w_gem * (1.0 - 0.7 * danger);
    // Fear runs from 0 at HP_PANIC to 1 at no health. At hp 0.25 it is 0.5, which multiplies wt by
    // 1.2 and wg by 0.7.
    const double fear = std::clamp((HP_PANIC - hp) / HP_PANIC, 0.0, 1.0);
    wt *= 1.0 + 0.4 * fear;
    wg *= 1.0 - 0.6 * fear;

    Vec2 v = add(Vec2{wt * ru.x, wt * ru.y}, au, wg);
    // Turned towards the gems, so that circling a crowd also collects.
    Vec2 t{-ru.y, ru.x};
    if (t.x * au.x + t.y * au.y < 0.0) t = {ru.y, -ru.x};
    v = add(v, t, W_ORBIT * danger);

    const Vec2 goal_u = unit_of(goal), pickup_u = unit_of(pickup), map_item_u = unit_of(map_item);
    if (goal) v = add(v, goal_u, w_goal);
    // With the default goal weight, food pulls with 2.6 * 1.2 = 3.12 below HP_NEED_FOOD; otherwise
    // it gets the gem weight as already adjusted for danger.
    if (pickup) v = add(v, pickup_u, hp < HP_NEED_FOOD ? w_goal * 1.2 : wg);
    if (map_item) v = add(v, map_item_u, W_MAPITEM);

    SteeringDiagnostics info;
    info.repel = ru;
    info.attract = au;
    info.goal = goal_u;
    info.pickup = pickup_u;
    info.map_item = map_item_u;
    info.danger = danger;
    info.hp = hp;
    info.w_threat = wt;
    info.w_gem = wg;
    info.threat_sum = map_sum(threat);
    info.gem_sum = map_sum(gems);
    return {v, info};
}

std::optional<Dir> quantize(double vx, double vy) {
    const double n = std::hypot(vx, vy);
    // A vector that is not a number (or not finite) points nowhere: no direction, as for zero.
    if (!std::isfinite(n) || n < 0.0001) return std::nullopt;
    const double ux = vx / n, uy = vy / n;
    // Starts below any cosine. The largest cosine marks the nearest direction: (1, 0.5) gives
    // 0.894 for right and 0.949 for downright, so downright wins.
    double best = -9.0;
    Dir nearest = Dir::Right;
    for (const auto& d : DIRECTIONS) {
        const Vec2 dv = unit_vector(d.dir);
        const double dot = ux * dv.x + uy * dv.y;
        if (dot > best) {
            best = dot;
            nearest = d.dir;
        }
    }
    return nearest;
}

std::pair<Dir, Dir> perpendicular_dirs(Dir d) { return {turned(d, 2), turned(d, -2)}; }

double direction_threat(const CellMap& threat, Dir d) {
    const Vec2 u = unit_vector(d);
    double sum = 0.0;
    for (std::size_t r = 0; r < ROWS; ++r)
        for (std::size_t c = 0; c < COLS; ++c) {
            const double cosine = (detail::OX[r][c] * u.x + detail::OY[r][c] * u.y) / detail::DIST[r][c];
            // Cells behind have a negative cosine and count as zero instead of offsetting the
            // threat ahead.
            sum += threat[r][c] * std::max(0.0, cosine);
        }
    return sum;
}

Dir safest_direction(const CellMap& threat, std::optional<Vec2> bias, double bias_weight,
                     const std::set<Dir>& exclude) {
    Vec2 b;
    if (bias && std::hypot(bias->x, bias->y) > 1e-6) b = unit(*bias);

    std::vector<Dir> candidates;
    for (const auto& d : DIRECTIONS)
        if (!exclude.count(d.dir)) candidates.push_back(d.dir);
    if (candidates.empty())
        for (const auto& d : DIRECTIONS) candidates.push_back(d.dir);

    Dir best = candidates.front();
    double best_score = std::numeric_limits<double>::infinity();
    for (const Dir d : candidates) {
        const Vec2 u = unit_vector(d);
        // Lower is better. With weight 25, a direction along the bias with threat 30 scores 5 and
        // beats the opposite one with threat 0, which scores 25.
        const double score = direction_threat(threat, d) - bias_weight * (u.x * b.x + u.y * b.y);
        if (score < best_score) {
            best_score = score;
            best = d;
        }
    }
    return best;
}

}  // namespace brakken::steering
