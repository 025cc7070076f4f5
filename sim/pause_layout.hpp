#pragma once
// Where the pause screen puts each held item: its shelf, column, icon square and pip sockets.
// The list runs weapons first, then passives, and wraps every SHELF_ITEMS items.

#include <vector>

#include <opencv2/core.hpp>

#include "sim/state.hpp"

namespace brakken::sim {

struct InventorySlot {
    std::string name;
    int level = 1;
    int shelf = 0;
    int col = 0;
    int sockets = 9;                  // 9 for a weapon, 6 for a passive
    cv::Rect icon;                    // client pixels, 34 x 34
    std::vector<cv::Point> pips;      // top-left corners of the sockets' 7 x 7 squares, client pixels
    int lit = 0;                      // sockets lit, in reading order
};

std::vector<InventorySlot> inventory_layout(const State& s);

// The pause map's scale (map pixels per world pixel) at a zoom step.
double map_scale(int zoom);
// A world point's place in the map view; `clamped` says it was moved onto the view's border.
cv::Point2d map_position(const State& s, cv::Point2d world, bool* clamped = nullptr);

}  // namespace brakken::sim
