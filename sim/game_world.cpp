// The stage's ground: its outer walls by the rules' layout, furniture laid out chunk by chunk
// from the seed, so the stage is endless yet the same on every visit, and the braziers on it.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "core/per_thread.hpp"
#include "sim/game_impl.hpp"
#include "sim/items.hpp"
#include "sim/rules.hpp"

namespace brakken::sim::detail {

namespace {

// Furniture stays this far from where a run starts.
constexpr double START_CLEARANCE = 260;

// Clips a rectangle to its chunk so that a chunk's obstacles never reach into another.
cv::Rect2d chunk_rect(int cx, int cy) { return {double(cx) * CHUNK, double(cy) * CHUNK, CHUNK, CHUNK}; }

// A hall runs endlessly left and right between walls above and below; a shaft up and down
// between walls left and right; an open floor has none.
void add_walls(std::vector<Obstacle>& out, int stage, int cx, int cy) {
    const StageRule& rule = rules().stage(stage);
    if (rule.layout == LayoutKind::Open) return;
    const cv::Rect2d c = chunk_rect(cx, cy);
    const double big = 1e7, half = rule.half, thick = rule.wall;
    const std::array<cv::Rect2d, 2> walls =
        rule.layout == LayoutKind::Hall
            ? std::array<cv::Rect2d, 2>{cv::Rect2d(-big, -half - thick, 2 * big, thick), cv::Rect2d(-big, half, 2 * big, thick)}
            : std::array<cv::Rect2d, 2>{cv::Rect2d(-half - thick, -big, thick, 2 * big), cv::Rect2d(half, -big, thick, 2 * big)};
    for (const cv::Rect2d& w : walls) {
        const cv::Rect2d part = w & c;
        if (part.area() > 0) out.push_back({part, ObstacleKind::Wall});
    }
}

bool inside_walls(int stage, cv::Point2d p, double margin) {
    const StageRule& rule = rules().stage(stage);
    if (rule.layout == LayoutKind::Hall) return std::abs(p.y) < rule.half - margin;
    if (rule.layout == LayoutKind::Shaft) return std::abs(p.x) < rule.half - margin;
    return true;
}

// The obstacles of a chunk, worked out once and kept: the walking checks ask for the same few
// chunks many times a second. The cache is the thread's own and bounded.
const std::vector<Obstacle>& cached_chunk(std::uint64_t seed, int stage, int cx, int cy) {
    struct Chunks {
        std::map<std::tuple<std::uint64_t, int, int, int>, std::vector<Obstacle>> obstacles;
    };
    auto& cache = core::per_thread<Chunks>().obstacles;
    const auto key = std::make_tuple(seed, stage, cx, cy);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() > 4096) cache.clear();
    return cache.emplace(key, chunk_obstacles(seed, stage, cx, cy)).first->second;
}

cv::Rect2d feet(cv::Point2d pos) { return {pos.x - 12, pos.y - 20, 24, 24}; }

}  // namespace

std::vector<Obstacle> chunk_obstacles(std::uint64_t seed, int stage, int cx, int cy) {
    std::vector<Obstacle> out;
    add_walls(out, stage, cx, cy);
    Rng rng(hash_mix(seed ^ 0x57A6Eull, static_cast<std::uint64_t>(cx * 73856093 + stage), static_cast<std::uint64_t>(cy)));
    const cv::Rect2d c = chunk_rect(cx, cy);
    const ObstacleKind kind = stage == 0 ? ObstacleKind::Bookshelf : stage == 1 ? ObstacleKind::Table : ObstacleKind::Pillar;
    const int pieces = rng.chance(stage == 1 ? 0.45 : 0.6) ? 1 + rng.below(2) : 0;
    for (int i = 0; i < pieces; ++i) {
        cv::Size2d size = stage == 0 ? cv::Size2d(rng.uniform(220, 340), 80)
                          : stage == 1 ? cv::Size2d(rng.uniform(160, 260), rng.uniform(70, 110))
                                       : cv::Size2d(70, 70);
        const cv::Rect2d r(c.x + rng.uniform(20, CHUNK - 20 - size.width), c.y + rng.uniform(20, CHUNK - 20 - size.height),
                           size.width, size.height);
        const cv::Point2d mid(r.x + r.width / 2, r.y + r.height / 2);
        if (std::hypot(mid.x, mid.y) < START_CLEARANCE + std::max(r.width, r.height) / 2) continue;
        if (!inside_walls(stage, mid, 60 + std::max(r.width, r.height) / 2)) continue;
        out.push_back({r, kind});
    }
    return out;
}

std::vector<Obstacle> obstacles_near(std::uint64_t seed, int stage, cv::Point2d center, cv::Size2d half) {
    std::vector<Obstacle> out;
    const cv::Rect2d view(center.x - half.width, center.y - half.height, 2 * half.width, 2 * half.height);
    const int x0 = static_cast<int>(std::floor(view.x / CHUNK)), x1 = static_cast<int>(std::floor((view.x + view.width) / CHUNK));
    const int y0 = static_cast<int>(std::floor(view.y / CHUNK)), y1 = static_cast<int>(std::floor((view.y + view.height) / CHUNK));
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            for (const Obstacle& o : cached_chunk(seed, stage, cx, cy)) {
                if ((o.rect & view).area() > 0) out.push_back(o);
            }
        }
    }
    return out;
}

bool walkable(std::uint64_t seed, int stage, cv::Point2d pos) {
    const cv::Rect2d f = feet(pos);
    const int x0 = static_cast<int>(std::floor(f.x / CHUNK)), x1 = static_cast<int>(std::floor((f.x + f.width) / CHUNK));
    const int y0 = static_cast<int>(std::floor(f.y / CHUNK)), y1 = static_cast<int>(std::floor((f.y + f.height) / CHUNK));
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            for (const Obstacle& o : cached_chunk(seed, stage, cx, cy)) {
                if ((o.rect & f).area() > 0) return false;
            }
        }
    }
    return true;
}

bool inside_stage(int stage, cv::Point2d p) { return inside_walls(stage, p, 40); }

void seed_chunk_pickups(Run& run, std::uint64_t seed, int cx, int cy) {
    if (!run.seeded_chunks.insert({cx, cy}).second) return;
    Rng rng(hash_mix(seed ^ 0xF00Dull, static_cast<std::uint64_t>(cx * 19349663 + run.stage), static_cast<std::uint64_t>(cy)));
    const cv::Rect2d c = chunk_rect(cx, cy);
    // Braziers stand about the floor; broken, they leave what the rules say.
    if (!rng.chance(rules().light_per_chunk)) return;
    for (int tries = 0; tries < 6; ++tries) {
        const cv::Point2d p(c.x + rng.uniform(40, CHUNK - 40), c.y + rng.uniform(40, CHUNK - 40));
        if (std::hypot(p.x, p.y) > START_CLEARANCE && inside_stage(run.stage, p) && walkable(seed, run.stage, p)) {
            run.lights.push_back(p);
            return;
        }
    }
}

}  // namespace brakken::sim::detail
