#pragma once
// Items and chests in the pause screen's square map view. The view is centred on the character,
// so the way from its centre to a thing in it is the way to walk. Icons there are drawn unlike
// the level-up and live ones (and under the pause tint), hence template folders of their own;
// anything else brightly coloured is taken for an item by a colour test.
//
// Things beyond the view sit clamped on its border: for them only the direction holds, and
// their markers straddle the border line, which is why the search reaches past it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "core/frame.hpp"
#include "mapsearch/korean_text.hpp"
#include "mapsearch/template_folder.hpp"
#include "recognition/regions.hpp"
#include "steering/directions.hpp"

namespace brakken::mapsearch {

using steering::Vec2;

inline constexpr recognition::Rect PAUSE_MAP_BOX = recognition::PAUSE_MAP_BOX;
inline const cv::Point2d PAUSE_MAP_CENTER{recognition::PAUSE_MAP_CENTER.x, recognition::PAUSE_MAP_CENTER.y};
inline constexpr int PAD = 24;                 // the template search reaches this far past the border
inline constexpr double MAP_MATCH_THRESHOLD = 0.55;
inline constexpr int SELF_RADIUS = 30;         // closer hits are the character itself
inline constexpr int PICKUP_SAT_MIN = 110;
inline constexpr int PICKUP_VAL_MIN = 90;
inline constexpr int PICKUP_MIN_AREA = 25;
inline constexpr int PICKUP_MAX_AREA = 900;
inline constexpr int PICKUP_EDGE_PAD = 6;      // the colour search stays this far inside the border
inline constexpr std::string_view ITEM_TEMPLATE_DIR = "templates/map_items";
inline constexpr std::string_view CHEST_TEMPLATE_DIR = "templates/map_chest";
inline constexpr std::string_view PICKUP_NAME = "아이템";  // a colour pickup has no template name

// One find in the square view. Positions are frame pixels; offset and distance are measured
// from PAUSE_MAP_CENTER, and the distance means little for an item clamped onto the border.
struct MapHit {
    std::string name;  // the template's name, or "아이템" for a colour pickup
    cv::Point2d pos;
    Vec2 offset;
    double distance = 0.0;
    double score = 0.0;            // 1.0 for a colour pickup
    std::optional<int> area;       // blob size, colour pickups only
};

// The way to the nearest chest on the map (`map_chest_direction`).
struct MapChestBearing {
    Vec2 direction;   // unit offset
    cv::Point2d chest;
    double distance = 0.0;
    std::string kind;  // the chest template's name
    double score = 0.0;
};

// The way to the nearest item on the map (`item_direction`).
struct ItemBearing {
    Vec2 direction;
    std::string name;
    cv::Point2d pos;
    double distance = 0.0;
    double score = 0.0;
};

// The item templates (named as the recipe database names the items) and the chest templates,
// each loaded on first use and kept once the set holds anything.
const TemplateSet& load_map_templates();
const TemplateSet& load_chest_templates();
// Forgets both sets. Only for tests that swap the data folder.
void _map_templates_cache_clear();

// The square widened by PAD on every side and clipped to the frame (a view, not a copy), with
// its top-left corner in frame pixels.
std::pair<cv::Mat, cv::Point> _map_crop(const BgrFrame& frame);

// A hit at `pos`, its offset and distance taken from PAUSE_MAP_CENTER.
MapHit _map_hit(std::string name, cv::Point2d pos, double score);
// Rising distance; equal distances keep their order.
void _nearest_first(std::vector<MapHit>& hits);

// Hits of every template of `templates`, at most `max_hits_each` tries per template, nearest
// first. Two templates on one object give two hits.
std::vector<MapHit> _find_with(const BgrFrame& frame, const TemplateSet& templates, double threshold,
                               int max_hits_each);

std::vector<MapHit> find_map_items(const BgrFrame& frame, double threshold = MAP_MATCH_THRESHOLD, int max_hits_each = 3);
// Brightly coloured blobs of 25 to 900 pixels, nearest first.
std::vector<MapHit> find_map_pickups(const BgrFrame& frame);
std::vector<MapHit> find_map_chests(const BgrFrame& frame, double threshold = MAP_MATCH_THRESHOLD, int max_hits = 5);

// The nearest chest on the map.
std::optional<MapChestBearing> map_chest_direction(const BgrFrame& frame, double threshold = MAP_MATCH_THRESHOLD);
// The nearest named item, or the nearest with `name` when one is given.
std::optional<ItemBearing> item_direction(const BgrFrame& frame, const std::optional<std::string>& name = std::nullopt,
                                          double threshold = MAP_MATCH_THRESHOLD);

// The widened square with the named-item hits drawn, in the crop's own coordinates.
cv::Mat annotate_map(const BgrFrame& frame, double threshold = MAP_MATCH_THRESHOLD);

}  // namespace brakken::mapsearch
