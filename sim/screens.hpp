#pragma once
// One painter per screen; `render` picks the painter of the state's screen. Each paints the
// whole 1600 x 900 picture into `out` (CV_8UC3, already allocated).

#include <opencv2/core.hpp>

#include "sim/state.hpp"

namespace brakken::sim {

// The battle (floor, furniture, pickups, enemies, the character and its HP bar) and the HUD.
void paint_battle(cv::Mat& out, const State& s);
void paint_hud(cv::Mat& out, const State& s);
cv::Point world_to_screen(const World& world, cv::Point2d p);

void paint_running(cv::Mat& out, const State& s);
void paint_levelup(cv::Mat& out, const State& s);
void paint_treasure(cv::Mat& out, const State& s);
void paint_inrun_arcana(cv::Mat& out, const State& s);
void paint_pause(cv::Mat& out, const State& s);
void paint_title(cv::Mat& out, const State& s);
void paint_character_select(cv::Mat& out, const State& s);
void paint_stage_select(cv::Mat& out, const State& s);
void paint_start_arcana(cv::Mat& out, const State& s);
void paint_revive(cv::Mat& out, const State& s);
void paint_gameover(cv::Mat& out, const State& s);
void paint_results(cv::Mat& out, const State& s);
void paint_stage_cleared(cv::Mat& out, const State& s);

}  // namespace brakken::sim
