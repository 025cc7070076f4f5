// Frame report keys of the live-frame finder: the bearings to the nearest chest and food.

#include "inspect.hpp"
#include "mapsearch/gamemap.hpp"

namespace brakken::inspect {

namespace {

Json point(cv::Point2d p) { return Json::array({p.x, p.y}); }

Json chest(const FrameInput& in) {
    const auto b = gamemap::chest_direction(in.frame);
    if (!b) return nullptr;
    return {{"direction", Json::array({b->direction.x, b->direction.y})},
            {"chest", point(b->chest)},
            {"player", point(b->player)},
            {"distance", b->distance},
            {"kind", b->kind},
            {"score", b->score},
            {"count", b->count}};
}

Json pickup(const FrameInput& in) {
    const auto b = gamemap::pickup_direction(in.frame);
    if (!b) return nullptr;
    return {{"direction", Json::array({b->direction.x, b->direction.y})},
            {"pos", point(b->pos)},
            {"player", point(b->player)},
            {"distance", b->distance},
            {"kind", b->kind},
            {"score", b->score},
            {"count", b->count}};
}

const bool registered_chest = register_frame_key("chest", chest);
const bool registered_pickup = register_frame_key("pickup", pickup);

}  // namespace

}  // namespace brakken::inspect
