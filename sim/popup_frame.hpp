#pragma once
// The slate panel shared by the level-up and the treasure pop-up, over the dimmed battle.

#include <string_view>

#include <opencv2/core.hpp>

#include "sim/state.hpp"

namespace brakken::sim {

inline const cv::Scalar SLATE{116, 79, 75};  // blue-green-red of the pop-up's background

// Battle and HUD, dimmed, with the slate panel and its header on top.
void paint_popup_frame(cv::Mat& out, const State& s, std::string_view header);

}  // namespace brakken::sim
