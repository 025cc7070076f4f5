#include "menus/menu_shot.hpp"

#include "menus/menu_nav.hpp"

namespace brakken::menus {

RgbFrame _shot(platform::ScreenGrabber& grabber, const window::CaptureRegion& region) {
    return to_rgb(grab_bgr(grabber, region));
}

}  // namespace brakken::menus
