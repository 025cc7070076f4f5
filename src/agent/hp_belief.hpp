#pragma once
// What the agent believes about its HP. The bar is not drawn at full HP and can be hidden for a
// moment by effects or sprites, which also reads as full; a low HP must not be replaced by
// such a false full reading at the worst moment.

namespace brakken::agent {

inline constexpr int HP_FULL_CONFIRM = 3;
inline constexpr double HP_RECOVER = 0.65;

class HpBelief {
public:
    // The ratio believed after a raw reading of the bar: a sudden full reading after low HP
    // must repeat HP_FULL_CONFIRM times before it is believed.
    double read(double raw);
    // Makes `hp` the belief, saying so when it crosses into or out of the dodging mode.
    void settle(double hp);
    // The last settled belief (1.0 before the first).
    double last() const { return last_; }

private:
    double last_ = 1.0;
    int full_streak_ = 0;
};

}  // namespace brakken::agent
