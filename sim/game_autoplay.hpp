#pragma once
// Plain scripted players of the game model, for difficulty figures and benchmarks: one stands
// still, one walks in circles; both answer every pop-up with its first choice.

#include "sim/game.hpp"

namespace brakken::sim {

enum class Walk {
    Still,    // holds no key
    Circles,  // turns through the eight directions, one second each
};

// Answers what the game shows (the top level-up option, the chest's keys, the first arcana
// card, Space on a revive), holds the keys of `walk`, then advances the game by `dt`.
void autoplay_step(Game& game, Walk walk, double dt);

// Plays from the running game until the run ends or `limit` seconds of run time have passed;
// returns the run time reached.
double autoplay_run(Game& game, Walk walk, double limit);

}  // namespace brakken::sim
