// Frame report key of the direction choice: the wanted vector of the frame's maps with no
// targets and the HP as read, and its direction name.

#include "inspect.hpp"
#include "recognition/hp.hpp"
#include "steering/direction_choice.hpp"

namespace brakken::inspect {

namespace {

Json pair(steering::Vec2 v) { return Json::array({v.x, v.y}); }

Json steer(const FrameInput& in) {
    const steering::ThreatGemMaps m = steering::maps(in.frame);
    const auto [v, info] = steering::desired_vector(m.threat, m.gems, std::nullopt, std::nullopt, std::nullopt,
                                                 recognition::hp_ratio(in.rgb));
    const auto direction = steering::quantize(v.x, v.y);
    Json diagnostics = {{"repel", pair(info.repel)},       {"attract", pair(info.attract)},
                        {"goal", pair(info.goal)},         {"pickup", pair(info.pickup)},
                        {"map_item", pair(info.map_item)}, {"danger", info.danger},
                        {"hp", info.hp},                   {"w_threat", info.w_threat},
                        {"w_gem", info.w_gem},             {"threat_sum", info.threat_sum},
                        {"gem_sum", info.gem_sum}};
    return {{"vector", pair(v)}, {"direction", direction ? Json(std::string(steering::name(*direction))) : Json(nullptr)},
            {"diagnostics", std::move(diagnostics)}};
}

const bool registered = register_frame_key("steer", steer);

}  // namespace

}  // namespace brakken::inspect
