// Frame report keys of the screen recognisers: size, pop-up, screens, arcana discs, HP.

#include "inspect.hpp"
#include "recognition/perceive.hpp"

namespace brakken::inspect {

namespace {

using namespace brakken::perceive;

Json popup(const FrameInput& in) {
    const int boxes = count_option_boxes(in.rgb);
    Json evo = Json::array();
    Json kinds = Json::array();
    for (int i = 0; i < boxes; ++i) {
        evo.push_back(has_evo_marker(in.rgb, i));
        kinds.push_back(std::string(classify_option_kind(in.rgb, i)));
    }
    return {{"levelup", is_levelup_popup(in.rgb)},
            {"treasure", is_treasure_popup(in.rgb)},
            {"boxes", boxes},
            {"resource_buttons", has_resource_buttons(in.rgb)},
            {"evo", evo},
            {"kinds", kinds}};
}

Json screens(const FrameInput& in) {
    const RgbFrame& img = in.rgb;
    return {{"title", is_title_screen(img)},
            {"character_select", is_character_select(img)},
            {"stage_select", is_stage_select(img)},
            {"start_arcana", is_start_arcana(img)},
            {"arcana", is_arcana_screen(img)},
            {"result", is_result_screen(img)},
            {"stage_cleared", is_stage_cleared(img)},
            {"revive", is_revive_screen(img)},
            {"game_over_exit", is_game_over_exit(img)},
            {"menu", is_menu_screen(img)}};
}

const bool registered = register_frame_key("width", [](const FrameInput& in) { return Json(in.frame.mat.cols); }) &&
                        register_frame_key("height", [](const FrameInput& in) { return Json(in.frame.mat.rows); }) &&
                        register_frame_key("popup", popup) && register_frame_key("screens", screens) &&
                        register_frame_key("owned_arcana_icons",
                                           [](const FrameInput& in) { return Json(count_owned_arcana_icons(in.rgb)); }) &&
                        register_frame_key("hp", [](const FrameInput& in) { return Json(hp_ratio(in.rgb)); });

}  // namespace

}  // namespace brakken::inspect
