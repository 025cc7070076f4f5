// Frame report key of the pause-map finder: named items, colour pickups and the nearest chest.

#include "inspect.hpp"
#include "mapsearch/mapnav.hpp"

namespace brakken::inspect {

namespace {

Json point(cv::Point2d p) { return Json::array({p.x, p.y}); }

Json hits(const std::vector<mapsearch::MapHit>& found) {
    Json list = Json::array();
    for (const mapsearch::MapHit& h : found) {
        Json hit = {{"name", h.name},
                    {"pos", point(h.pos)},
                    {"offset", Json::array({h.offset.x, h.offset.y})},
                    {"distance", h.distance},
                    {"score", h.score}};
        if (h.area) hit["area"] = *h.area;  // colour pickups only
        list.push_back(std::move(hit));
    }
    return list;
}

Json chest(const std::optional<mapsearch::MapChestBearing>& b) {
    if (!b) return nullptr;
    return {{"direction", Json::array({b->direction.x, b->direction.y})},
            {"chest", point(b->chest)},
            {"distance", b->distance},
            {"kind", b->kind},
            {"score", b->score}};
}

Json pause_map(const FrameInput& in) {
    return {{"items", hits(mapsearch::find_map_items(in.frame))},
            {"pickups", hits(mapsearch::find_map_pickups(in.frame))},
            {"chest", chest(mapsearch::map_chest_direction(in.frame))}};
}

const bool registered = register_frame_key("pause_map", pause_map);

}  // namespace

}  // namespace brakken::inspect
