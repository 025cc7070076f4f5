// Frame report keys of the item recognisers: the level-up options and the pause-screen inventory.

#include "core/paths.hpp"
#include "inspect.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "items_json.hpp"
#include "recognition/perceive.hpp"

namespace brakken::inspect {

namespace {

Json options(const FrameInput& in) {
    const auto templates = items::load_templates(core::data_path(items::TEMPLATE_DIR));
    Json out = Json::array();
    for (const auto& o : items::identify_all(in.frame, recognition::count_option_boxes(in.rgb), templates))
        out.push_back(option_json(o));
    return out;
}

// The agent's own template set for the pause screen: level-up icons, then inventory icons.
Json inventory_key(const FrameInput& in) {
    const auto templates = items::merge_templates(items::load_templates(core::data_path(items::TEMPLATE_DIR)),
                                                     items::load_templates(core::data_path(items::INVENTORY_TEMPLATE_DIR)));
    Json out = Json::array();
    for (const auto& item : items::parse_inventory(in.frame, templates, 0.6)) out.push_back(inventory_item_json(item));
    return out;
}

const bool registered = register_frame_key("options", options) && register_frame_key("inventory", inventory_key);

}  // namespace

}  // namespace brakken::inspect
