// Targets kept up to date by the movement step: the chest goal and the food seen in the live
// frame, and the pause-map item that has gone unconfirmed for too long.

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/tee.hpp"
#include "mapsearch/gamemap.hpp"

namespace brakken::run_agent {

using core::say;

void Agent::_update_live_goals(const BgrFrame& frame) {
    // The chest and the food are looked for in one go, which shares the frame's transforms.
    const gamemap::LiveBearings live = gamemap::live_bearings(frame);
    if (const auto& chest = live.chest) {
        if (!goal) {
            ++chests_seen;
            say(fmt::format("  [상자] 발견 - 방향 {}, 거리 {:.0f}px, 점수 {:.2f}",
                            *pilot::quantize(chest->direction.x, chest->direction.y), chest->distance, chest->score));
            _save_live_shot(frame, "goal_new", hp_last, std::nullopt);
        }
        goal = chest->direction;
        goal_info = fmt::format("거리{:.0f}", chest->distance);
        goal_since = core::now();
    } else if (goal && core::now() - goal_since > GOAL_TIMEOUT) {
        say(fmt::format("  [상자] {} 목표 시간초과 - 포기", goal_info));
        goal.reset();
        goal_info.clear();
    }
    pickup = live.pickup ? std::optional<Vec2>(live.pickup->direction) : std::nullopt;
}

void Agent::_drop_stale_map_item() {
    if (map_item && core::now() - map_item_since > MAP_ITEM_TIMEOUT) {
        say(fmt::format("  [지도] {} 목표 시간초과 - 포기", map_item_info));
        map_item.reset();
        map_item_info.clear();
    }
}

}  // namespace brakken::run_agent
