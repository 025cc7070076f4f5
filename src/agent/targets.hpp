#pragma once
// The places the character walks to: the chest goal (seen live or on the pause map), the food
// pickup, the pause-map item and a detour to an item on the way to the chest. Each is changed
// only through the updates below, whichever screen it was seen on.

#include <optional>
#include <string>
#include <vector>

#include "mapsearch/mapnav.hpp"
#include "steering/directions.hpp"

namespace brakken::agent {

inline constexpr double MAP_ITEM_TIMEOUT = 60;
inline constexpr double GOAL_TIMEOUT = 60;
inline constexpr double DETOUR_ANGLE_COS = 0.5;
inline constexpr double DETOUR_MAX_DISTANCE = 220.0;

class Targets {
public:
    // A chest seen `distance` pixels away in `direction` becomes the goal. True when there was
    // no goal before.
    bool sight_chest(steering::Vec2 direction, double distance, double now);
    // The goal has gone unconfirmed for longer than GOAL_TIMEOUT.
    bool chest_stale(double now) const { return goal_ && now - goal_since_ > GOAL_TIMEOUT; }
    // The goal given up, with its text.
    void drop_chest();
    // After a revive the chest may be anywhere: the direction goes, its text stays for the record.
    void forget_chest_direction() { goal_.reset(); }

    // The food pickup's direction as last seen (none: not in view).
    void see_pickup(std::optional<steering::Vec2> direction) { pickup_ = direction; }

    void aim_map_item(steering::Vec2 way, std::string info, double now);
    // The map item has gone unconfirmed for longer than MAP_ITEM_TIMEOUT.
    bool map_item_stale(double now) const { return map_item_ && now - map_item_since_ > MAP_ITEM_TIMEOUT; }
    void drop_map_item();

    void aim_detour(steering::Vec2 way, std::string info);
    void drop_detour();

    // The bearing the character follows when it has one: the detour, else the chest, else the
    // map item.
    std::optional<steering::Vec2> bearing() const;

    const std::optional<steering::Vec2>& goal() const { return goal_; }
    const std::string& goal_info() const { return goal_info_; }
    double goal_since() const { return goal_since_; }
    const std::optional<steering::Vec2>& pickup() const { return pickup_; }
    const std::optional<steering::Vec2>& map_item() const { return map_item_; }
    const std::string& map_item_info() const { return map_item_info_; }
    double map_item_since() const { return map_item_since_; }
    const std::optional<steering::Vec2>& detour() const { return detour_; }
    const std::string& detour_info() const { return detour_info_; }

private:
    std::optional<steering::Vec2> goal_;
    std::string goal_info_;
    double goal_since_ = 0.0;
    std::optional<steering::Vec2> pickup_;
    std::optional<steering::Vec2> map_item_;
    std::string map_item_info_;
    double map_item_since_ = 0.0;
    std::optional<steering::Vec2> detour_;
    std::string detour_info_;
};

// The nearest item within DETOUR_MAX_DISTANCE of the character and 60 degrees of `heading`;
// the first of equally near ones.
std::optional<mapsearch::MapHit> item_on_the_way(const std::vector<mapsearch::MapHit>& items,
                                              std::optional<steering::Vec2> heading);

}  // namespace brakken::agent
