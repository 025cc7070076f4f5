// Frame report keys of the live-frame finder: the bearings to the nearest chest and food.

#include "inspect.hpp"
#include "mapsearch/gamemap.hpp"

namespace brakken::inspect {

namespace {

Json point(cv::Point2d p) { return Json::array({p.x, p.y}); }

// A bearing as an object with its record's keys; the target's position is named `target_key`.
template <class Bearing>
Json bearing(const std::optional<Bearing>& b, const char* target_key, cv::Point2d Bearing::*target) {
    if (!b) return nullptr;
    return {{"direction", Json::array({b->direction.x, b->direction.y})},
            {target_key, point((*b).*target)},
            {"player", point(b->player)},
            {"distance", b->distance},
            {"kind", b->kind},
            {"score", b->score},
            {"count", b->count}};
}

Json chest(const FrameInput& in) {
    return bearing(mapsearch::chest_direction(in.frame), "chest", &mapsearch::ChestBearing::chest);
}

Json pickup(const FrameInput& in) {
    return bearing(mapsearch::pickup_direction(in.frame), "pos", &mapsearch::PickupBearing::pos);
}

const bool registered_chest = register_frame_key("chest", chest);
const bool registered_pickup = register_frame_key("pickup", pickup);

}  // namespace

}  // namespace brakken::inspect
