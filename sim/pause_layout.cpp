#include "sim/pause_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/items.hpp"
#include "sim/layout.hpp"

namespace brakken::sim {

std::vector<InventorySlot> inventory_layout(const State& s) {
    std::vector<InventorySlot> slots;
    std::vector<HeldItem> list = s.weapons;
    list.insert(list.end(), s.passives.begin(), s.passives.end());
    const cv::Point box = PAUSE_INVENTORY_BOX.tl();
    for (size_t k = 0; k < list.size() && k < 2 * SHELF_ITEMS; ++k) {
        InventorySlot slot;
        slot.name = list[k].name;
        slot.level = list[k].level;
        slot.shelf = static_cast<int>(k) / SHELF_ITEMS;
        slot.col = static_cast<int>(k) % SHELF_ITEMS;
        slot.sockets = is_weapon_class(item_info(slot.name).cls) ? 9 : 6;
        const int pip_y = FIRST_PIP_Y + slot.shelf * SHELF_PITCH;
        const int pip_x = COLUMN_ORIGIN + COLUMN_PITCH * slot.col;
        slot.icon = cv::Rect(box.x + pip_x - 2, box.y + pip_y - ICON_PIP_GAP - ICON_SIZE, ICON_SIZE, ICON_SIZE);
        for (int i = 0; i < slot.sockets; ++i) {
            slot.pips.emplace_back(box.x + pip_x + PIP_DX[static_cast<size_t>(i % 3)], box.y + pip_y + PIP_ROW_PITCH * (i / 3));
        }
        slot.lit = std::clamp(slot.level, 0, slot.sockets);
        slots.push_back(std::move(slot));
    }
    return slots;
}

double map_scale(int zoom) { return 0.5 * std::pow(0.86, ZOOM_STEPS - std::clamp(zoom, 0, ZOOM_STEPS)); }

cv::Point2d map_position(const State& s, cv::Point2d world, bool* clamped) {
    const double k = map_scale(s.pause.zoom);
    const cv::Point2d c(PAUSE_MAP_CENTER);
    const cv::Point2d d = (world - s.world.camera) * k;
    const double x0 = PAUSE_MAP_BOX.x, y0 = PAUSE_MAP_BOX.y;
    const double x1 = PAUSE_MAP_BOX.x + PAUSE_MAP_BOX.width - 1, y1 = PAUSE_MAP_BOX.y + PAUSE_MAP_BOX.height - 1;
    const cv::Point2d p = c + d;
    const bool inside = p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    if (clamped) *clamped = !inside;
    if (inside) return p;
    // Along the ray from the character to the thing, up to the border line.
    double t = std::numeric_limits<double>::infinity();
    if (d.x > 0) t = std::min(t, (x1 - c.x) / d.x);
    if (d.x < 0) t = std::min(t, (x0 - c.x) / d.x);
    if (d.y > 0) t = std::min(t, (y1 - c.y) / d.y);
    if (d.y < 0) t = std::min(t, (y0 - c.y) / d.y);
    return c + d * t;
}

}  // namespace brakken::sim
