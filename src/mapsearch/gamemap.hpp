#pragma once
// Chests, arcana chests and food in the live frame, found by template matching, with the
// bearing from the always-centred character to the nearest one. A brown colour test is not
// used: on the library stage the floor itself, enemies and effects are brown.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>

#include "core/frame.hpp"
#include "mapsearch/template_folder.hpp"
#include "steering/directions.hpp"

namespace brakken::mapsearch {

using steering::Vec2;

inline const cv::Point2d SCREEN_CENTER{800.0, 450.0};  // the character's position
inline constexpr int STAT_PANEL_RIGHT = 365;    // left edge of the search box
inline constexpr int HUD_TOP = 125;             // top edge of the search box (pixels)
inline constexpr int ARCANA_PANEL_LEFT = 1350;  // right edge of the search box, exclusive
inline constexpr int BOTTOM_UI = 780;           // bottom edge of the search box, exclusive
inline constexpr int SELF_EXCLUDE_RADIUS = 45;  // closer hits are the character itself
inline constexpr double MATCH_THRESHOLD = 0.65;
inline constexpr std::array<std::string_view, 2> CHEST_TEMPLATE_NAMES{"chest", "chest_open"};
inline constexpr std::array<std::string_view, 1> ARCANA_TEMPLATE_NAMES{"arcana_chest"};
inline constexpr std::array<std::string_view, 1> PICKUP_TEMPLATE_NAMES{"chicken"};
inline constexpr std::string_view TEMPLATE_DIR = "templates/map";

// One match in a frame.
struct ScreenHit {
    cv::Point2d pos;   // centre of the matched template, frame pixels
    double score = 0.0;
    std::string kind;  // the template's name, or "arcana" for an arcana chest
};

// The way to the nearest chest (`chest_direction`).
struct ChestBearing {
    Vec2 direction;          // unit vector from the character, y downwards
    cv::Point2d chest;       // the target's position
    cv::Point2d player = SCREEN_CENTER;
    double distance = 0.0;   // pixels from the centre
    std::string kind;
    double score = 0.0;
    int count = 0;           // hits the choice was made from
};

// The way to the nearest food (`pickup_direction`); the target's position is "pos".
struct PickupBearing {
    Vec2 direction;
    cv::Point2d pos;
    cv::Point2d player = SCREEN_CENTER;
    double distance = 0.0;
    std::string kind;
    double score = 0.0;
    int count = 0;
};

// (x0, y0, x1, y1) of the search box in a picture of the given size: the side panels and the
// top and bottom interface bands are left out.
cv::Rect search_box(cv::Size size);

// The templates of `templates/map` in the data folder, loaded on first use and kept once the
// set holds anything.
const TemplateSet& load_templates();
// Forgets the loaded set. Only for tests that swap the data folder.
void _templates_cache_clear();

// Best matches of one template inside the search box, falling score, at most `max_hits` tries;
// a try whose hit lies within `exclude_radius` of the centre is dropped.
std::vector<ScreenHit> _match_one(const BgrFrame& frame, const cv::Mat& tpl, const std::string& kind,
                                  double threshold, int exclude_radius, int max_hits);

// Falling score (ties keep their order), and a hit within 20 pixels of a better one dropped:
// the second template's hit on the same object.
std::vector<ScreenHit> _merge_hits(std::vector<ScreenHit> hits);

std::vector<ScreenHit> find_chests(const BgrFrame& frame, double threshold = MATCH_THRESHOLD,
                                   int exclude_radius = SELF_EXCLUDE_RADIUS, int max_hits = 5);
std::vector<ScreenHit> find_arcana(const BgrFrame& frame, double threshold = MATCH_THRESHOLD,
                                   int exclude_radius = SELF_EXCLUDE_RADIUS, int max_hits = 3);
std::vector<ScreenHit> find_pickups(const BgrFrame& frame, double threshold = MATCH_THRESHOLD,
                                    int exclude_radius = SELF_EXCLUDE_RADIUS, int max_hits = 5);

// The nearest arcana chest, or, with none in sight, the nearest ordinary chest.
std::optional<ChestBearing> chest_direction(const BgrFrame& frame);
// The nearest food.
std::optional<PickupBearing> pickup_direction(const BgrFrame& frame);

// The hits chest_direction and pickup_direction choose from, as find_arcana (or, where it finds
// none, find_chests) and find_pickups give them, from one look at the search box: the box is
// seen once, not copied, and its templates are searched side by side.
struct LiveHits {
    std::vector<ScreenHit> chests;
    std::vector<ScreenHit> pickups;
};
LiveHits _live_hits(const BgrFrame& frame);

// Both bearings of a live frame at once, each as its own call gives it.
struct LiveBearings {
    std::optional<ChestBearing> chest;
    std::optional<PickupBearing> pickup;
};
LiveBearings live_bearings(const BgrFrame& frame);

// A copy of the frame with the search box, the character and the chest hits drawn on it, for
// a person to check; the frame itself is not changed.
cv::Mat annotate(const BgrFrame& frame);

}  // namespace brakken::mapsearch
