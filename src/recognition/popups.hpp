#pragma once
// The level-up and treasure pop-ups: their slate background, the gold-framed option boxes, the
// reroll/skip/banish panel, the "evo:" marker and the crops of an option box. Colours are in
// red-green-blue order; every test is a colour test at fixed places of the layout table.

#include <array>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>

#include "core/frame.hpp"
#include "recognition/pixels.hpp"
#include "recognition/regions.hpp"

namespace brakken::recognition {

namespace detail {
inline constexpr std::array<int, 5> HEADER_SAMPLE_XS{600, 700, 800, 900, 1000};
inline constexpr int HEADER_SAMPLE_Y = 150;
inline constexpr Range EVO_Y_OFFSET{51, 77};
}  // namespace detail

// The three parts of an option box, cut from the RGB frame (red-green-blue, own copies).
struct OptionCrop {
    cv::Mat icon;      // 62 x 62
    cv::Mat name_tag;  // 422 x 33
    cv::Mat desc;      // 422 x 63
};

bool _has_slate_background(const cv::Mat& arr);
bool _is_gold(const Rgb& px);
int _gold_run_count(const cv::Mat& arr, int y, int x0, int x1);
bool _has_gold_border(const cv::Mat& arr, Range y_range);

int count_option_boxes(const RgbFrame& img);
bool is_levelup_popup(const RgbFrame& img);
bool is_treasure_popup(const RgbFrame& img);
bool has_resource_buttons(const RgbFrame& img);

// `index` is 0 to 3; another index throws std::out_of_range (a fault of the caller).
bool has_evo_marker(const RgbFrame& img, int index);
std::string_view classify_option_kind(const RgbFrame& img, int index);  // "always" or "normal"
OptionCrop crop_option(const RgbFrame& img, int index);
std::vector<OptionCrop> crop_all_options(const RgbFrame& img);

}  // namespace brakken::recognition
