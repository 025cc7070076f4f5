// Frame report key of the threat and gem maps.

#include "inspect.hpp"
#include "steering/maps.hpp"

namespace brakken::inspect {

namespace {

Json rows(const steering::CellMap& map) {
    Json out = Json::array();
    for (const auto& row : map) {
        Json cells = Json::array();
        for (float v : row) cells.push_back(shortest_decimal(v));
        out.push_back(std::move(cells));
    }
    return out;
}

Json maps(const FrameInput& in) {
    const steering::ThreatGemMaps m = steering::maps(in.frame);
    return {{"threat", rows(m.threat)}, {"gems", rows(m.gems)}, {"danger", shortest_decimal(steering::danger_level(m.threat))}};
}

const bool registered = register_frame_key("maps", maps);

}  // namespace

}  // namespace brakken::inspect
