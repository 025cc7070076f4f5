// Yielding to a human at the arrow keys (only with its switch on). The keyboard state also
// shows the agent's own synthetic presses, so the keys it holds are not a human's.

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/pyformat.hpp"
#include "core/tee.hpp"

namespace brakken::run_agent {

using core::say;

bool Agent::_automatic_control(double hp, const std::optional<std::string>& d, const pilot::SteeringDiagnostics& info) {
    std::set<std::string> human;  // sorted: the combination text is alphabetical
    if (switches.enable_manual_override)
        for (const char* key : {"up", "down", "left", "right"})
            if (plat.is_key_down(key) && !hands->held.count(key)) human.insert(key);
    const double now = core::now();

    if (!human.empty()) {
        manual_last_input = now;
        if (!manual_override) {
            manual_override = true;
            manual_since = now;
            manual_dir_log.clear();
            hands->release();
            say(fmt::format("  [사람조작] 시작 - 자동조작 일시중단 (위협합={:.1f} 젬합={:.1f}, 자동이었다면={})",
                            info.threat_sum, info.gem_sum, core::or_none(d)));
        }
        std::string combination;
        for (const auto& k : human) combination += (combination.empty() ? "" : "+") + k;
        if (manual_dir_log.empty() || manual_dir_log.back().first != combination)
            manual_dir_log.emplace_back(combination, now);
    } else if (manual_override && now - manual_last_input > MANUAL_RESUME_GRACE) {
        std::string history;
        for (const auto& [combination, t] : manual_dir_log) history += (history.empty() ? "" : " -> ") + combination;
        say(fmt::format("  [사람조작] 종료({:.1f}초, 방향이력: {}) - 자동조작 재개 (위협합={:.1f} 젬합={:.1f})",
                        now - manual_since, history, info.threat_sum, info.gem_sum));
        manual_override = false;
    }
    if (manual_override && now - manual_since > MANUAL_OVERRIDE_MAX_HOLD) {
        say(fmt::format("  [경고] 수동조작이 {:.0f}초 넘게 안 풀림 (방향키 감지 오류로 의심) - 강제로 자동조작 복귀",
                        MANUAL_OVERRIDE_MAX_HOLD));
        manual_override = false;
    }
    if (manual_override && hp < pilot::HP_PANIC) {
        say(fmt::format("  [경고] 수동조작 중 체력 위험({:.0f}%) - 생존 우선, 자동조작 복귀", hp * 100.0));
        manual_override = false;
    }
    return !manual_override;
}

}  // namespace brakken::run_agent
