// The stage's ground: walls and furniture laid out chunk by chunk from the seed, so the stage
// is endless yet the same on every visit, and the food and items lying on it.
#include <algorithm>
#include <cmath>

#include "sim/game_impl.hpp"
#include "sim/items.hpp"

namespace brakken::sim::detail {

namespace {

// The library is a long hall between two walls; the tower a shaft between two; the factory
// floor is open. Furniture stays this far from where a run starts.
constexpr double LIBRARY_WALL_Y = 920;
constexpr double TOWER_WALL_X = 680;
constexpr double WALL_THICKNESS = 80;
constexpr double START_CLEARANCE = 260;

// Clips a rectangle to its chunk so that a chunk's obstacles never reach into another.
cv::Rect2d chunk_rect(int cx, int cy) { return {double(cx) * CHUNK, double(cy) * CHUNK, CHUNK, CHUNK}; }

void add_walls(std::vector<Obstacle>& out, int stage, int cx, int cy) {
    const cv::Rect2d c = chunk_rect(cx, cy);
    std::vector<cv::Rect2d> walls;
    const double big = 1e7;
    if (stage == 0) {
        walls = {{-big, -LIBRARY_WALL_Y - WALL_THICKNESS, 2 * big, WALL_THICKNESS}, {-big, LIBRARY_WALL_Y, 2 * big, WALL_THICKNESS}};
    } else if (stage == 2) {
        walls = {{-TOWER_WALL_X - WALL_THICKNESS, -big, WALL_THICKNESS, 2 * big}, {TOWER_WALL_X, -big, WALL_THICKNESS, 2 * big}};
    }
    for (const cv::Rect2d& w : walls) {
        const cv::Rect2d part = w & c;
        if (part.area() > 0) out.push_back({part, ObstacleKind::Wall});
    }
}

bool inside_walls(int stage, cv::Point2d p, double margin) {
    if (stage == 0) return std::abs(p.y) < LIBRARY_WALL_Y - margin;
    if (stage == 2) return std::abs(p.x) < TOWER_WALL_X - margin;
    return true;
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
            for (const Obstacle& o : chunk_obstacles(seed, stage, cx, cy)) {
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
            for (const Obstacle& o : chunk_obstacles(seed, stage, cx, cy)) {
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
    auto spot = [&]() -> std::optional<cv::Point2d> {
        for (int tries = 0; tries < 6; ++tries) {
            const cv::Point2d p(c.x + rng.uniform(40, CHUNK - 40), c.y + rng.uniform(40, CHUNK - 40));
            if (std::hypot(p.x, p.y) > START_CLEARANCE && inside_stage(run.stage, p) && walkable(seed, run.stage, p)) return p;
        }
        return std::nullopt;
    };
    // Light sources broken along the way leave food now and then; a rare item lies about.
    if (rng.chance(0.10)) {
        if (const auto p = spot()) run.food.push_back(*p);
    }
    if (rng.chance(0.035)) {
        if (const auto p = spot()) {
            std::vector<std::string_view> passives;
            for (const ItemInfo& info : item_catalogue()) {
                if (info.cls == ItemClass::Passive && info.name != "티라미수" && info.name != "토로나의상자") passives.push_back(info.name);
            }
            run.items.push_back({*p, std::string(passives[static_cast<std::size_t>(rng.below(static_cast<int>(passives.size())))])});
        }
    }
}

}  // namespace brakken::sim::detail
