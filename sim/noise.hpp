#pragma once
// What makes a real frame messy, on request: sparks and flying gems over pop-ups and buttons,
// damage numbers, the magic circle behind "STAGE COMPLETED", a varying pause tint and the
// weapon-found pop-up. Each painter does nothing unless `noise.enabled` and its own switch are
// on; positions come from the state's seed and time.

#include <opencv2/core.hpp>

#include "sim/state.hpp"

namespace brakken::sim {

void paint_damage_numbers(cv::Mat& out, const State& s);
// Sparks and gems inside `area`; they never cover the single pixels the game's pop-ups are
// known by (a real spark may, but a picture that no reader can take is no use as a fixture).
void paint_particles(cv::Mat& out, const State& s, cv::Rect area);
void paint_magic_circle(cv::Mat& out, const State& s, cv::Point center, int radius);
void paint_weapon_found(cv::Mat& out, const State& s);

// The pause screen's darkening of the battle behind it: factor and added tint (blue-green-red).
double pause_dim_factor(const State& s);
cv::Scalar pause_tint(const State& s);

}  // namespace brakken::sim
