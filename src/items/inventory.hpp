#pragma once
// The pause screen's list of held weapons and passives: one record per item column, with its
// level (lit pips under the icon) and, given templates, the item's name.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "core/frame.hpp"
#include "items/inventory_item.hpp"
#include "items/templates.hpp"

namespace brakken::items {

inline constexpr const char* INVENTORY_TEMPLATE_DIR = "templates/inv_icons";  // in the data folder
inline constexpr int PIP_SIZE = 7;
inline constexpr int COLUMN_PITCH = 38;
inline constexpr int COLUMN_ORIGIN = 8;
inline constexpr int SHELF_GAP = 25;
inline constexpr int ICON_SIZE = 34;
inline constexpr int MATCH_PAD = 4;
inline constexpr double SOCKET_MIN_RATIO = 0.2;
inline constexpr double INVENTORY_MATCH_THRESHOLD = 0.6;

// 255 where a pixel is pip gold, 0 elsewhere (CV_8UC1).
cv::Mat _gold_mask(const cv::Mat& bgr);
// Share of socket-coloured pixels in the ring of width `pad` around the size x size square at
// (cx, cy), clipped to the picture; 0.0 for an empty ring.
double _socket_ratio(const cv::Mat& bgr, int cx, int cy, int size = PIP_SIZE, int pad = 2);

// Top-left corners of the lit pips in a picture of the inventory box.
std::vector<cv::Point> find_pips(const cv::Mat& inv_bgr);
// Pips grouped into shelves, top shelf first.
std::vector<std::vector<cv::Point>> group_shelves(const std::vector<cv::Point>& pips);

// (name without its variant suffix, or absent; best score) for a search window around one icon.
std::pair<std::optional<std::string>, double> match_inventory_icon(const cv::Mat& icon_bgr,
                                                                   const TemplateMap& templates);

// The part before the first "#".
std::string normalize_name(const std::string& name);
std::optional<std::string> normalize_name(const std::optional<std::string>& name);

// Levels only: every record without a name and with score 0.0.
std::vector<InventoryItem> parse_inventory(const BgrFrame& frame);
std::vector<InventoryItem> parse_inventory(const BgrFrame& frame, const TemplateMap& templates,
                                           double match_threshold = INVENTORY_MATCH_THRESHOLD);

}  // namespace brakken::items
