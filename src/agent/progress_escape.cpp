// Net progress over windows of steered ticks: a character that keeps steering without getting
// anywhere (a crowd, a corner) is forced out in the safest direction for a few seconds.

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/tee.hpp"

namespace brakken::run_agent {

void Agent::_check_progress(std::optional<std::string>& d, const pilot::CellMap& threat, const BgrFrame& frame,
                            double hp, const pilot::SteeringDiagnostics& info) {
    const double now = core::now();
    if (now < unstick_until) {
        d = _escape_dir;
        return;
    }
    if (d) {
        const Vec2 u = *pilot::DIR_VEC(*d);
        progress_vx += u.x;
        progress_vy += u.y;
        ++progress_ticks;
    }
    std::optional<std::string> reason;
    if (progress_ticks >= PROGRESS_WINDOW_TICKS) {
        const double length = std::hypot(progress_vx, progress_vy);
        if (length < progress_ticks * PROGRESS_MIN_RATIO)
            reason = fmt::format("{}틱 동안 순이동 {:.1f}(거의 제자리)", progress_ticks, length);
        progress_vx = progress_vy = 0.0;
        progress_ticks = 0;
    }
    if (reason) {
        const std::optional<Vec2> bias = goal ? goal : map_item;
        _escape_dir = pilot::safest_direction(threat, bias, pilot::SAFE_DIR_BIAS_WEIGHT, _active_blocks(now));
        ++escape_streak;
        const double length = 2.0 + std::min(escape_streak - 1, 3) * 1.0;
        unstick_until = now + length;
        core::say(fmt::format("  [이탈] {} - {} 방향 {:.0f}초간 강제 이탈", *reason, _escape_dir, length));
        _save_live_shot(frame, "stuck", hp, info);
        d = _escape_dir;
    } else if (d && (goal || map_item)) {
        escape_streak = std::max(escape_streak - 1, 0);
    }
}

}  // namespace brakken::run_agent
