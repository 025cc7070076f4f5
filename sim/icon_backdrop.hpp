#pragma once
// The stained-glass tile behind each item's art: cells of the item's own hues with dark lead
// between them. The cells are placed from the item's name, so no two items share a tile, and
// the tiles keep icons apart when they are matched by colour correlation.

#include <string_view>

#include <opencv2/core.hpp>

namespace brakken::sim {

// 48 x 48 blue-green-red.
cv::Mat icon_backdrop(std::string_view name);

}  // namespace brakken::sim
