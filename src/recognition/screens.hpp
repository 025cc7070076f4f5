#pragma once
// Which screen of the game is showing: the menus by their titles (with a second signal where a
// title is shared by two screens), the revive button and the owned-weapon discs of the arcana
// screen by colour shares. Every test takes an RGB frame and answers plainly on any picture.

#include "core/frame.hpp"
#include "recognition/pixels.hpp"
#include "recognition/regions.hpp"

namespace brakken::perceive {

inline constexpr regions::Rect _ARCANA_COUNTER_BOX{1070, 195, 1160, 222};
inline constexpr double _ARCANA_COUNTER_MIN_RATIO = 0.05;
inline constexpr int _ARCANA_COUNTER_WHITE = 180;

inline constexpr regions::Rect _REVIVE_BUTTON_AREA{700, 765, 900, 792};
inline constexpr double _REVIVE_MIN_AREA_SHARE = 0.7;
inline constexpr double _REVIVE_MIN_ROW_SHARE = 0.5;

inline constexpr double _STAGE_CLEARED_SURE = 0.65;   // a score this high needs no gold check
inline constexpr double _STAGE_CLEARED_FLOOR = 0.45;  // below it, never the stage-completed screen
inline constexpr double _STAGE_CLEARED_GOLD_SHARE = 0.08;

inline constexpr Rgb _ARCANA_OWNED_RGB{182, 156, 92};
inline constexpr Rgb _ARCANA_OWNED_TOL{35, 35, 30};  // strict per-channel distance
inline constexpr int _ARCANA_DISC_MIN_AREA = 150;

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

}  // namespace brakken::perceive
