#pragma once
// The art of each item, drawn with the icon pen.

#include <string_view>

#include <opencv2/core.hpp>

namespace brakken::sim {

// 48 x 48 premultiplied art; throws std::invalid_argument for a name without art.
cv::Mat draw_item_art(std::string_view name);

}  // namespace brakken::sim
