#pragma once
// Item icons, drawn procedurally: one picture per catalogue item, in the renderings the game
// uses. Every rendering is made once per process and kept.

#include <string_view>

#include <opencv2/core.hpp>

namespace brakken::sim {

inline constexpr int SPRITE_SIZE = 48;     // the art itself
inline constexpr int LEVELUP_ICON = 62;    // framed, in a level-up option box
inline constexpr int SPRITE_INSET = 7;     // the art's offset inside the framed icon
inline constexpr int MAP_ICON = 30;        // on the pause map, with a light rim
inline constexpr int ICON_SIZE_INV = 34;   // in the pause screen's inventory list

// 48 x 48 premultiplied blue-green-red-alpha art; throws std::invalid_argument for an unknown item.
const cv::Mat& item_sprite(std::string_view name);
// 34 x 34 premultiplied sprite of the pause screen's inventory list.
const cv::Mat& inventory_sprite(std::string_view name);
// 26 x 26 premultiplied sprite of the pause map: the art shrunk, with a light rim.
const cv::Mat& map_sprite(std::string_view name);
// The level-up icon: 62 x 62 blue-green-red, a gold frame around the art on `box_bg`.
cv::Mat levelup_icon(std::string_view name, const cv::Scalar& box_bg);

}  // namespace brakken::sim
