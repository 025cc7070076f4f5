// What the agent believes about its HP. The bar is not drawn at full HP and can be hidden for a
// moment by effects or sprites, which also reads as full; a low HP must not be replaced by
// such a false full reading at the worst moment.

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/tee.hpp"
#include "recognition/hp.hpp"

namespace brakken::run_agent {

namespace {
constexpr double FULL_HP_DISTRUST = 0.8;  // below it, a sudden full reading must be confirmed
}  // namespace

double Agent::read_hp(const RgbFrame& image) {
    const double raw = perceive::hp_ratio(image);
    if (raw >= 1.0 && hp_last < FULL_HP_DISTRUST) {
        ++_hp_full_streak;
        return _hp_full_streak < HP_FULL_CONFIRM ? hp_last : raw;
    }
    _hp_full_streak = 0;
    return raw;
}

void Agent::_note_hp_crossing(double hp) {
    const double percent = hp * 100.0;
    if (hp < pilot::HP_PANIC && hp_last >= pilot::HP_PANIC)
        core::say(fmt::format("  [위험] 체력 {:.0f}% - 회피 우선 모드로 전환", percent));
    else if (hp > HP_RECOVER && hp_last <= HP_RECOVER)
        core::say(fmt::format("  [회복] 체력 {:.0f}% - 평소 모드로 복귀", percent));
    hp_last = hp;
}

}  // namespace brakken::run_agent
