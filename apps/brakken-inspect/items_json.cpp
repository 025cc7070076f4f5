#include "items_json.hpp"

namespace brakken::inspect {

namespace {

Json name_json(const std::optional<std::string>& name) { return name ? Json(*name) : Json(nullptr); }

// Match scores are single-precision values; they print as the float they are.
Json score_json(double score) { return shortest_decimal(static_cast<float>(score)); }

}  // namespace

Json option_json(const items::OptionRecord& option) {
    Json pos = option.pos ? Json::array({(*option.pos)[0], (*option.pos)[1]}) : Json(nullptr);
    return {{"name", name_json(option.name)}, {"score", score_json(option.score)}, {"pos", pos}};
}

Json inventory_item_json(const items::InventoryItem& item) {
    Json box = item.icon_box ? Json(*item.icon_box) : Json(nullptr);
    return {{"name", name_json(item.name)},
            {"score", item.score ? score_json(*item.score) : Json(nullptr)},
            {"level", item.level},
            {"shelf", item.shelf},
            {"col", item.col},
            {"icon_box", box}};
}

Json decision_json(const decision::Decision& d) {
    Json scored = Json::array();
    for (const auto& s : d.scored)
        scored.push_back({{"index", s.index}, {"name", name_json(s.name)}, {"score", s.score}, {"reason", s.reason}});
    Json candidates = Json::array();
    for (const auto& c : d.candidates)
        candidates.push_back({{"result", c.result},
                              {"weapon", c.weapon},
                              {"steps_left", c.steps_left},
                              {"unreachable", c.unreachable},
                              {"ready", c.ready},
                              {"missing_accessories", c.missing_accessories}});
    return {{"action", d.action},
            {"index", d.index ? Json(*d.index) : Json(nullptr)},
            {"reason", d.reason},
            {"scored", scored},
            {"target", d.target ? Json(d.target->result) : Json(nullptr)},
            {"candidates", candidates}};
}

}  // namespace brakken::inspect
