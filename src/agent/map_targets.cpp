// Targets taken from the pause screen's map on every inventory refresh: the chest goal, a floor
// pickup, the item to walk to and an item to collect on the way to the chest. They change only
// here; between refreshes they keep the direction measured at the last scan.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <opencv2/imgcodecs.hpp>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "core/tee.hpp"
#include "mapsearch/gamemap.hpp"
#include "menus/menu_input.hpp"

namespace brakken::agent {

using core::say;

namespace {

// A colour pickup this close to a named item is that item seen a second time.
constexpr double DUPLICATE_RADIUS_SQ = 900.0;
// Items whose distances round to the same multiple of this are "about as near"; the level-up
// score orders them.
constexpr double DISTANCE_BAND = 60.0;

std::string direction_name(Vec2 v) {
    const auto d = steering::quantize(v.x, v.y);
    return d ? std::string(steering::name(*d)) : "?";
}

Vec2 unit_offset(const mapsearch::MapHit& h) { return {h.offset.x / h.distance, h.offset.y / h.distance}; }

std::string hit_info(const mapsearch::MapHit& h) { return fmt::format("{} 거리{:.0f}", h.name, h.distance); }

// Halves go to the even neighbour: 90 and 150 pixels are both band 2.
double distance_band(double distance) { return std::nearbyint(distance / DISTANCE_BAND); }

}  // namespace

void Agent::pause_map_steps(const BgrFrame& frame, bool entries_read) {
    // The game keeps the zoom for the rest of the run. The frame below was taken before it, so
    // this read still sees the map at its old scale.
    if (entries_read && !inventory.map_zoomed) {
        say("  [지도] 최고 배율로 확대");
        menus::zoom_map_to_max(plat, session.win);
        inventory.map_zoomed = true;
    }

    if (const auto chest = mapsearch::map_chest_direction(frame)) {
        if (!targets.goal()) {
            ++tally.chests_seen;
            say(fmt::format("  [상자] 일시정지 확인 중 발견 - 방향 {}, 거리 {:.0f}px, 점수 {:.2f}",
                            direction_name(chest->direction), chest->distance, chest->score));
        }
        targets.sight_chest(chest->direction, chest->distance, core::now());
    } else if (targets.goal()) {
        // The map shows every chest near enough to matter; the live search takes it up again
        // once it comes into view.
        say(fmt::format("  [상자] {} 일시정지 확인 중 더 이상 안 보임 - 목표 해제", targets.goal_info()));
        targets.drop_chest();
    }

    if (const auto food = mapsearch::pickup_direction(frame)) {
        say(fmt::format("  [소모품] 일시정지 확인 중 발견 - 방향 {}, 거리 {:.0f}px", direction_name(food->direction),
                        food->distance));
        targets.see_pickup(food->direction);
    }

    refresh_map_item(frame);
}

void Agent::refresh_map_item(const BgrFrame& frame) {
    if (switches.save_debug_screenshots) {
        // Looked at in order, these show whether the target moves in from the border and then
        // vanishes.
        const std::filesystem::path dir = core::utf8_path(MAP_TRACK_DIR);
        std::filesystem::create_directories(dir);
        const std::string time_of_day = core::local_stamp().substr(9);  // "%Y%m%d_" dropped
        const auto path = dir / fmt::format("{}_{:03d}.png", time_of_day, live.map_track_seq);
        if (!core::write_png(path, mapsearch::annotate_map(frame)))
            throw std::runtime_error("cannot write map-track picture " + core::path_utf8(path));
        ++live.map_track_seq;
    }

    std::vector<mapsearch::MapHit> hits = mapsearch::find_map_items(frame);
    const std::size_t named = hits.size();
    for (mapsearch::MapHit& p : mapsearch::find_map_pickups(frame)) {
        const bool apart = std::all_of(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(named),
                                       [&](const mapsearch::MapHit& item) {
                                           const double dx = p.pos.x - item.pos.x, dy = p.pos.y - item.pos.y;
                                           return dx * dx + dy * dy > DUPLICATE_RADIUS_SQ;
                                       });
        if (apart) hits.push_back(std::move(p));
    }

    if (hits.empty()) {
        if (targets.map_item())
            say(fmt::format("  [지도] {} 더 이상 안 보임(먹었을 수 있음) - 목표 해제", targets.map_item_info()));
        targets.drop_map_item();
        targets.drop_detour();
        return;
    }

    if (const auto on_way = item_on_the_way(hits, targets.goal())) {
        if (!targets.detour())
            say(fmt::format("  [지도] {} 상자 가는 길목({:.0f}px) - 들러서 먹음", on_way->name, on_way->distance));
        targets.aim_detour(unit_offset(*on_way), hit_info(*on_way));
    } else {
        targets.drop_detour();
    }

    // Every item is worth collecting: the level-up score only orders items at about the same
    // distance.
    const decision::InventorySummary summary = decision::summarize_inventory(inventory.items, knowledge.db);
    const std::vector<decision::Candidate> candidates = decision::evolution_candidates(summary, knowledge.db, knowledge.known);
    struct Ranked {
        const mapsearch::MapHit* hit;
        double band;
        double score;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(hits.size());
    for (const mapsearch::MapHit& h : hits)
        ranked.push_back({&h, distance_band(h.distance), decision::evaluate_option(h.name, summary, knowledge.db, candidates).first});
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.band != b.band) return a.band < b.band;
        return a.score > b.score;
    });
    const Ranked& target = ranked.front();
    const mapsearch::MapHit& t = *target.hit;

    if (!targets.map_item_info().starts_with(t.name))
        say(fmt::format("  [지도] {} 발견(점수 {:.0f}) - 방향 {}, 거리 {:.0f}px, 매칭 {:.2f}", t.name, target.score,
                        direction_name(t.offset), t.distance, t.score));
    targets.aim_map_item(unit_offset(t), hit_info(t), core::now());
}

}  // namespace brakken::agent
