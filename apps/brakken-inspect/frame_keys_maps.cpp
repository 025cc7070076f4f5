// Frame report key of the threat and gem maps.

#include "inspect.hpp"
#include "steering/maps.hpp"

namespace brakken::inspect {

namespace {

Json rows(const pilot::CellMap& map) {
    Json out = Json::array();
    for (const auto& row : map) {
        Json cells = Json::array();
        for (float v : row) cells.push_back(shortest_decimal(v));
        out.push_back(std::move(cells));
    }
    return out;
}

Json maps(const FrameInput& in) {
    const pilot::ThreatGemMaps m = pilot::maps(in.frame);
    return {{"threat", rows(m.threat)}, {"gems", rows(m.gems)}, {"danger", shortest_decimal(pilot::danger_level(m.threat))}};
}

const bool registered = register_frame_key("maps", maps);

}  // namespace

}  // namespace brakken::inspect
