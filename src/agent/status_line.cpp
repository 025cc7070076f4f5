// The periodic status line of the movement step.

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/log_format.hpp"
#include "core/tee.hpp"

namespace brakken::agent {

void Agent::_write_status(std::optional<steering::Dir> d, const steering::SteeringDiagnostics& info) {
    std::string extra;
    if (targets.goal()) extra += " 상자=" + targets.goal_info();
    if (targets.pickup()) extra += " 치킨↑";
    if (targets.map_item()) extra += " 지도=" + targets.map_item_info();
    if (targets.detour()) extra += " 길목=" + targets.detour_info();
    // A tick without a direction shows "None", as every absent name in the log does.
    core::say(fmt::format("  [{:5.1f}s] 방향={} 체력={:3.0f}% 위험도={:.2f} 위협합={:6.1f} 젬합={:5.1f} (회피{:.2f}/젬{:.2f}){}",
                          core::now() - tally.start, core::ljust(steering::name_or_none(d), 9), info.hp * 100.0, info.danger,
                          info.threat_sum, info.gem_sum, info.w_threat, info.w_gem, extra));
}

}  // namespace brakken::agent
