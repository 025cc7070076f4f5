#pragma once
// Backdrops and plates shared by the menu screens.

#include <string_view>

#include <opencv2/core.hpp>

namespace brakken::sim {

// A dark backdrop with a faint pattern, the same on every menu.
void paint_menu_backdrop(cv::Mat& out);
// A title on its own plate filling the title's spot; each screen has its own plate colours.
struct PlateLook {
    cv::Scalar top, bottom, rim, text;
};
void paint_title_plate(cv::Mat& out, const char* spot_name, std::string_view text, const PlateLook& look, int height);
// A labelled button centred on `center`.
void labelled_button(cv::Mat& out, cv::Point center, cv::Size size, std::string_view label, const cv::Scalar& fill,
                     const cv::Scalar& rim);

}  // namespace brakken::sim
