// The movement step of a tick that no screen state took. Each source of a direction casts its
// vote (the wanted vector, the targets, a wall, a human, a stuck verdict); steered_direction
// names the order in which they win.

#include <algorithm>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/tee.hpp"
#include "mapsearch/gamemap.hpp"
#include "recognition/hp.hpp"

namespace brakken::agent {

double Agent::read_hp(const RgbFrame& image) { return hp_belief.read(recognition::hp_ratio(image)); }

// Works in stages on one set of votes: the wanted vector and targets first, then the wall, the
// human, and last an escape or stuck verdict. steered_direction is asked again as votes come in,
// because a new one can change the winner. A tick the human drives returns early, so it is neither
// counted as progress nor noted as steered.
void Agent::movement_step(platform::ScreenGrabber&, const BgrFrame& frame, const RgbFrame& rgb) {
    if (tally.ticks % 3 == 0) _update_live_goals(frame);

    const steering::ThreatGemMaps m = steering::maps(frame);
    const double hp = read_hp(rgb);
    hp_belief.settle(hp);
    // Must come before desired_vector and the votes, or an expired item would still pull on this
    // tick.
    _drop_stale_map_item();

    const auto [wanted, info] =
        steering::desired_vector(m.threat, m.gems, targets.goal(), targets.pickup(), targets.map_item(), hp);
    DirectionVotes votes;
    votes.wanted = steering::quantize(wanted.x, wanted.y);
    votes.detour = targets.detour();
    votes.chest = targets.goal();
    votes.map_item = targets.map_item();

    const double measured_at = core::now();
    // Runs before the wall vote, so that a direction found blocked now is already excluded below,
    // and before _check_progress, so that an escape into that wall ends within this tick.
    if (const auto blocked = obstacles.measure(frame, measured_at)) progress.on_blocked(*blocked, measured_at);
    if (const auto d = steered_direction(votes); d && obstacles.active(core::now()).count(*d))
        votes.wall = obstacles.slide_along_wall(*d, m.threat, targets.bearing(), core::now());

    const double shot_now = core::now();
    if (shot_now - live.last >= LIVE_SHOT_INTERVAL) {
        live.last = shot_now;
        save_live_shot(frame, "periodic", hp, info);
    }

    votes.human = !_automatic_control(hp, steered_direction(votes), info);
    if (votes.human) return;
    _check_progress(votes, m.threat, frame, hp, info);

    const std::optional<steering::Dir> d = steered_direction(votes);
    if (d) {
        hands->steer(*d);
        tally.count_direction(*d);
        // measure has already run in this tick, so this direction belongs to the window that a
        // later measure closes.
        obstacles.note_steered(*d);
    }
    ++tally.ticks;
    if (tally.ticks % 30 == 0) _write_status(d, info);
}

// A running escape returns before count, which keeps forced ticks out of the progress window.
// Otherwise the steered direction is counted, and a verdict starts an escape in the safest
// direction, given the active blocks and a bias towards the chest or, without one, the map item.
void Agent::_check_progress(DirectionVotes& votes, const steering::CellMap& threat, const BgrFrame& frame, double hp,
                            const steering::SteeringDiagnostics& info) {
    const double now = core::now();
    votes.escape = progress.escaping(now);
    if (votes.escape) return;
    const std::optional<steering::Dir> d = steered_direction(votes);
    if (const auto verdict = progress.count(d)) {
        const std::optional<Vec2> bias = targets.goal() ? targets.goal() : targets.map_item();
        const steering::Dir way =
            steering::safest_direction(threat, bias, steering::SAFE_DIR_BIAS_WEIGHT, obstacles.active(now));
        progress.start(*verdict, way, now);
        save_live_shot(frame, "stuck", hp, info);
        // escaping was asked before start, so it reports the new escape only from the next tick
        // on; this vote brings the direction into the current one.
        votes.stuck = way;
    } else if (d && (targets.goal() || targets.map_item())) {
        progress.note_pursuit();
    }
}

bool Agent::_automatic_control(double hp, std::optional<steering::Dir> d, const steering::SteeringDiagnostics& info) {
    // With the switch off the update still runs, but on an empty set and without reading the
    // keyboard.
    const std::set<std::string> human = switches.enable_manual_override ? _human_keys() : std::set<std::string>{};
    return !manual.update(human, core::now(), hp, d, info, [this] { hands->release(); });
}

std::set<std::string> Agent::_human_keys() {
    // The keyboard state shows the agent's own synthetic presses too; those are not a human's.
    std::set<std::string> human;  // sorted: the combination text is alphabetical
    for (const char* key : {"up", "down", "left", "right"})
        if (plat.is_key_down(key) && !hands->held.count(key)) human.insert(key);
    return human;
}

// A chest out of sight keeps its goal until chest_stale gives it up, while the food result is
// passed on at each look, even when there is none.
void Agent::_update_live_goals(const BgrFrame& frame) {
    // The chest and the food are looked for in one go, which shares the frame's transforms.
    const mapsearch::LiveBearings seen = mapsearch::live_bearings(frame);
    if (const auto& chest = seen.chest) {
        // Has to be tested before sight_chest, so that a chest is counted and reported only when
        // no goal stood.
        if (!targets.goal()) {
            ++tally.chests_seen;
            core::say(fmt::format("  [상자] 발견 - 방향 {}, 거리 {:.0f}px, 점수 {:.2f}",
                                  steering::name(*steering::quantize(chest->direction.x, chest->direction.y)), chest->distance,
                                  chest->score));
            save_live_shot(frame, "goal_new", hp_belief.last(), std::nullopt);
        }
        targets.sight_chest(chest->direction, chest->distance, core::now());
    } else if (targets.chest_stale(core::now())) {
        core::say(fmt::format("  [상자] {} 목표 시간초과 - 포기", targets.goal_info()));
        targets.drop_chest();
    }
    targets.see_pickup(seen.pickup ? std::optional<Vec2>(seen.pickup->direction) : std::nullopt);
}

void Agent::_drop_stale_map_item() {
    if (targets.map_item_stale(core::now())) {
        core::say(fmt::format("  [지도] {} 목표 시간초과 - 포기", targets.map_item_info()));
        targets.drop_map_item();
    }
}

}  // namespace brakken::agent
