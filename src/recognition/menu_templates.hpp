#pragma once
// Title pictures of the menu screens, matched near the spot where the game draws them.
//
// The pictures come from the data folder ("templates/menu/<name>.png"), are decoded on first
// use and kept for the life of the process, absence included: a file added or changed while
// the program runs is not seen. A missing or undecodable picture makes its test false.

#include <array>
#include <optional>
#include <string_view>

#include <opencv2/core.hpp>

#include "core/frame.hpp"
#include "recognition/regions.hpp"

namespace brakken::recognition {

inline constexpr double MENU_MATCH_THRESHOLD = 0.8;
inline constexpr std::string_view MENU_TEMPLATE_DIR = "templates/menu";  // in the data folder

struct MenuSpot {
    std::string_view name;
    Point spot;  // where the title's top-left corner lies on a 1600 x 900 screen
};

namespace detail {
inline constexpr int MENU_MARGIN = 20;

inline constexpr std::array<MenuSpot, 7> MENU_SPOTS{{
    {"title_main", {600, 150}},
    {"title_char", {680, 105}},
    {"title_stage", {660, 100}},
    {"title_randomazzo", {690, 190}},
    {"title_result", {700, 65}},
    {"title_gameover", {600, 230}},
    {"title_stage_cleared", {600, 195}},
}};
}  // namespace detail

// The cached title picture (blue-green-red), or absent. Safe to call from several threads:
// the first use of a name loads it under a lock.
std::optional<cv::Mat> _menu_tpl(std::string_view name);

// The search window for a template of `tpl_size` whose spot is `spot`: its own place widened
// by the margin on every side, clipped to a picture of `frame_size`.
cv::Rect _menu_window(Point spot, cv::Size tpl_size, cv::Size frame_size, int margin = detail::MENU_MARGIN);

// The best correlation of a title in its search window: the score and the template-sized patch
// of the RGB array where it was found.
struct TitleScore {
    double score = 0.0;
    cv::Rect patch;  // frame coordinates
};

// Absent when there is no template for `name`, `name` has no spot, the array is unusable, or
// the window is smaller than the template.
std::optional<TitleScore> _menu_best(const cv::Mat& arr, std::string_view name);

// The same where the best score may reach `floor`; also absent where it certainly stays below
// (the tests of the screens need no more). On full-size frames most titles are ruled out so
// at a third of the cost.
std::optional<TitleScore> _menu_best_above(const cv::Mat& arr, std::string_view name, double floor);

bool _menu_match(const RgbFrame& img, std::string_view name, double threshold = MENU_MATCH_THRESHOLD);

// Forgets every loaded title so the next use reads the data folder again. Only for tests that
// swap the data folder; production code never empties the cache.
void _menu_cache_clear();

}  // namespace brakken::recognition
