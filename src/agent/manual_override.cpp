/*
 * Decides on each update whether a human has the controls, and logs the takeover with its key
 * history. Held keys start or extend it; a quiet spell, the maximum hold or low HP ends it. The
 * last two are tested after the keys, so they win even while a key is down.
 */
#include "agent/manual_override.hpp"

#include <fmt/format.h>

#include "core/log_format.hpp"
#include "core/tee.hpp"

namespace brakken::agent {

using core::say;

bool ManualOverride::update(const std::set<std::string>& human, double now, double hp,
                            std::optional<steering::Dir> automatic, const steering::SteeringDiagnostics& info,
                            const std::function<void()>& let_go) {
    if (!human.empty()) {
        last_input_ = now;
        if (!active_) {
            active_ = true;
            since_ = now;
            dir_log_.clear();
            // Runs once per takeover, on the change to active, not on every update.
            let_go();
            say(fmt::format("  [사람조작] 시작 - 자동조작 일시중단 (위협합={:.1f} 젬합={:.1f}, 자동이었다면={})",
                            info.threat_sum, info.gem_sum, steering::name_or_none(automatic)));
        }
        std::string combination;  // `human` is sorted: the combination text is alphabetical
        for (const auto& k : human) combination += (combination.empty() ? "" : "+") + k;
        // Only changes are logged: up held, then left added, reads "up -> left+up".
        if (dir_log_.empty() || dir_log_.back().first != combination) dir_log_.emplace_back(combination, now);
    } else if (active_ && now - last_input_ > MANUAL_RESUME_GRACE) {
        std::string history;
        for (const auto& [combination, t] : dir_log_) history += (history.empty() ? "" : " -> ") + combination;
        say(fmt::format("  [사람조작] 종료({:.1f}초, 방향이력: {}) - 자동조작 재개 (위협합={:.1f} 젬합={:.1f})",
                        now - since_, history, info.threat_sum, info.gem_sum));
        active_ = false;
    }
    if (active_ && now - since_ > MANUAL_OVERRIDE_MAX_HOLD) {
        say(fmt::format("  [경고] 수동조작이 {:.0f}초 넘게 안 풀림 (방향키 감지 오류로 의심) - 강제로 자동조작 복귀",
                        MANUAL_OVERRIDE_MAX_HOLD));
        active_ = false;
    }
    if (active_ && hp < steering::HP_PANIC) {
        say(fmt::format("  [경고] 수동조작 중 체력 위험({:.0f}%) - 생존 우선, 자동조작 복귀", hp * 100.0));
        active_ = false;
    }
    return active_;
}

}  // namespace brakken::agent
