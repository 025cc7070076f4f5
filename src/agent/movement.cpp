// The movement step of a tick that no screen state took. Priorities, highest first: a human at
// the keys (switch on), a running forced escape, a stuck verdict, a slide along a blocked wall,
// the target bearing (detour, chest, pause-map item), and only then threats and gems.

#include <algorithm>

#include "agent/agent.hpp"
#include "core/clock.hpp"

namespace brakken::run_agent {

void Agent::movement_step(platform::ScreenGrabber&, const BgrFrame& frame, const RgbFrame& rgb) {
    if (ticks % 3 == 0) _update_live_goals(frame);

    const pilot::ThreatGemMaps m = pilot::maps(frame);
    const double hp = read_hp(rgb);
    _note_hp_crossing(hp);
    _drop_stale_map_item();

    const auto [wanted, info] = pilot::desired_vector(m.threat, m.gems, goal, pickup, map_item, hp);
    std::optional<std::string> d = pilot::quantize(wanted.x, wanted.y);
    const std::optional<Vec2> target = detour ? detour : goal ? goal : map_item;
    if (target) d = pilot::quantize(target->x, target->y);

    _measure_movement(frame, core::now());
    if (d && _active_blocks().count(*d)) d = _slide_along_wall(*d, m.threat, target);

    const double shot_now = core::now();
    if (shot_now - _live_shot_last >= LIVE_SHOT_INTERVAL) {
        _live_shot_last = shot_now;
        _save_live_shot(frame, "periodic", hp, info);
    }

    if (!_automatic_control(hp, d, info)) return;
    _check_progress(d, m.threat, frame, hp, info);

    if (d) {
        hands->steer(*d);
        auto it = std::find_if(dir_counts.begin(), dir_counts.end(), [&](const auto& e) { return e.first == *d; });
        if (it == dir_counts.end())
            dir_counts.emplace_back(*d, 1);
        else
            ++it->second;
        _window_dirs.insert(*d);
    }
    ++ticks;
    if (ticks % 30 == 0) _write_status(d, info);
}

}  // namespace brakken::run_agent
