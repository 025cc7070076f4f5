#pragma once
// Which screen of the game is showing: the menus by their titles (with a second signal where a
// title is shared by two screens), the revive button and the owned-weapon discs of the arcana
// screen by colour shares. Every test takes an RGB frame and answers plainly on any picture.

#include "core/frame.hpp"
#include "recognition/pixels.hpp"
#include "recognition/regions.hpp"

namespace brakken::recognition {

namespace detail {
inline constexpr Rect ARCANA_COUNTER_BOX{1070, 195, 1160, 222};
inline constexpr Rect REVIVE_BUTTON_AREA{700, 765, 900, 792};
}  // namespace detail

bool is_title_screen(const RgbFrame& img);
bool is_character_select(const RgbFrame& img);
bool is_stage_select(const RgbFrame& img);
bool is_result_screen(const RgbFrame& img);
bool is_start_arcana(const RgbFrame& img);
bool is_arcana_screen(const RgbFrame& img);
bool is_stage_cleared(const RgbFrame& img);
bool is_revive_screen(const RgbFrame& img);
bool is_game_over_exit(const RgbFrame& img);
bool is_menu_screen(const RgbFrame& img);
int count_owned_arcana_icons(const RgbFrame& img);

// The stage-completed verdict from the title's best score and the gold share of the patch
// where it was found (the share is only looked at between the two score bounds).
bool _stage_cleared_verdict(double score, double gold_share);

// Share of the title patch (RGB array) whose pixels are the letters' gold.
double _stage_cleared_gold_share(const cv::Mat& arr, const cv::Rect& patch);

}  // namespace brakken::recognition
