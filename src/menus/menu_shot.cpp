#include "menus/menu_shot.hpp"

#include "menus/menu_nav.hpp"

namespace brakken::menu_flow {

RgbFrame _shot(platform::ScreenGrabber& sct, const vs_agent::CaptureRegion& region) {
    return to_rgb(menu_nav::grab_bgr(sct, region));
}

}  // namespace brakken::menu_flow
