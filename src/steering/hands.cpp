#include "steering/hands.hpp"

#include <vector>

#include "core/clock.hpp"
#include "steering/directions.hpp"

namespace brakken::pilot {

Hands::Hands(platform::Input& presser, double min_hold_seconds) : p(presser), min_hold(min_hold_seconds) {}

void Hands::steer(const std::optional<std::string>& wanted) {
    const double now = core::now();
    if (wanted != direction) {
        if (direction && now - _since < min_hold) return;
        direction = wanted;
        _since = now;
    }
    std::set<std::string> want;
    if (wanted)
        for (const auto& k : KEYS(*wanted)) want.insert(k);

    // `held` follows every key that went out, so a failing synthesiser leaves it truthful.
    for (const auto& k : std::vector<std::string>(held.begin(), held.end()))
        if (!want.count(k)) {
            p.key_up(k);
            held.erase(k);
        }
    for (const auto& k : want)
        if (!held.count(k)) {
            p.key_down(k);
            held.insert(k);
        }
}

void Hands::release() {
    for (const auto& k : std::vector<std::string>(held.begin(), held.end())) {
        p.key_up(k);
        held.erase(k);
    }
    direction.reset();
}

}  // namespace brakken::pilot
