/*
 * Keeps the pressed arrow keys in step with the wanted direction: steer first decides whether a
 * change is accepted, then releases stale keys before pressing new ones.
 */
#include "steering/hands.hpp"

#include <vector>

#include "core/clock.hpp"
#include "steering/directions.hpp"

namespace brakken::steering {

Hands::Hands(platform::Input& presser, double min_hold_seconds)
    : p(presser), pressed_(presser), held(pressed_.keys()), min_hold(min_hold_seconds) {}

void Hands::steer(std::optional<Dir> wanted) {
    const double now = core::now();
    if (wanted != direction) {
        // Only a change away from a held direction waits, including one to none: accepted at 1.00
        // with a hold of 0.12, a change at 1.05 is ignored.
        if (direction && now - _since < min_hold) return;
        direction = wanted;
        _since = now;
    }
    std::set<std::string> want;
    if (wanted)
        for (const auto& k : arrow_keys(*wanted)) want.insert(k);

    // `held` follows every key that went out, so a failing synthesiser leaves it truthful.
    for (const auto& k : std::vector<std::string>(held.begin(), held.end()))
        if (!want.count(k)) pressed_.key_up(k);
    for (const auto& k : want)
        if (!held.count(k)) pressed_.key_down(k);
}

void Hands::release() {
    pressed_.release();
    direction.reset();
}

}  // namespace brakken::steering
