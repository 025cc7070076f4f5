/*
 * Filters raw HP readings against the last settled belief; read leaves that belief alone, and
 * settle replaces it.
 */
#include "agent/hp_belief.hpp"

#include <fmt/format.h>

#include "core/tee.hpp"
#include "steering/direction_choice.hpp"

namespace brakken::agent {

namespace {
constexpr double FULL_HP_DISTRUST = 0.8;  // below it, a sudden full reading must be confirmed
}  // namespace

double HpBelief::read(double raw) {
    // With a belief of 0.4, three full readings in a row give 0.4, 0.4, 1.0; any lower reading
    // between them restarts the count.
    if (raw >= 1.0 && last_ < FULL_HP_DISTRUST) {
        ++full_streak_;
        return full_streak_ < HP_FULL_CONFIRM ? last_ : raw;
    }
    full_streak_ = 0;
    return raw;
}

void HpBelief::settle(double hp) {
    const double percent = hp * 100.0;
    if (hp < steering::HP_PANIC && last_ >= steering::HP_PANIC)
        core::say(fmt::format("  [위험] 체력 {:.0f}% - 회피 우선 모드로 전환", percent));
    else if (hp > HP_RECOVER && last_ <= HP_RECOVER)
        core::say(fmt::format("  [회복] 체력 {:.0f}% - 평소 모드로 복귀", percent));
    last_ = hp;
}

}  // namespace brakken::agent
