// Frame report keys of the screen recognisers: size, pop-up, screens, arcana discs, HP.

#include "inspect.hpp"
#include "recognition/perceive.hpp"

namespace brakken::inspect {

namespace {

using namespace brakken::recognition;

Json popup(const FrameInput& in) {
    const int boxes = count_option_boxes(in.rgb);
    Json evo = Json::array();
    Json kinds = Json::array();
    for (int i = 0; i < boxes; ++i) {
        evo.push_back(has_evo_marker(in.rgb, i));
        kinds.push_back(std::string(classify_option_kind(in.rgb, i)));
    }
    Json out = {{"boxes", boxes}, {"resource_buttons", has_resource_buttons(in.rgb)}, {"evo", evo}, {"kinds", kinds}};
    for (const ScreenTest& t : POPUP_TESTS) out[std::string(t.name)] = t.test(in.rgb);
    return out;
}

Json screens(const FrameInput& in) {
    Json out = Json::object();
    for (const ScreenTest& t : SCREEN_TESTS) out[std::string(t.name)] = t.test(in.rgb);
    return out;
}

const bool registered = register_frame_key("width", [](const FrameInput& in) { return Json(in.frame.mat.cols); }) &&
                        register_frame_key("height", [](const FrameInput& in) { return Json(in.frame.mat.rows); }) &&
                        register_frame_key("popup", popup) && register_frame_key("screens", screens) &&
                        register_frame_key("owned_arcana_icons",
                                           [](const FrameInput& in) { return Json(count_owned_arcana_icons(in.rgb)); }) &&
                        register_frame_key("hp", [](const FrameInput& in) { return Json(hp_ratio(in.rgb)); });

}  // namespace

}  // namespace brakken::inspect
