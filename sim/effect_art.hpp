#pragma once
// The battle's clutter, drawn from the model's own events: weapon attacks (whip slashes,
// garlic's aura, bolts, blasts, lightning, books), damage numbers and coins and braziers on the
// floor. Each weapon has its own colours; all of it is the project's own art.

#include <opencv2/core.hpp>

#include "sim/state.hpp"

namespace brakken::sim {

// Under the enemies: garlic-like auras and the floor's coins and braziers.
void paint_ground_effects(cv::Mat& out, const State& s);
// Over the enemies: slashes, projectiles, blasts, strikes, rings and orbiting books.
void paint_weapon_effects(cv::Mat& out, const State& s);
// The damage numbers of the hits, rising and fading.
void paint_hit_numbers(cv::Mat& out, const State& s);

}  // namespace brakken::sim
