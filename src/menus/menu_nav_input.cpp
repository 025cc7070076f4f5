// The restart's own click and grab.

#include <cstdint>

#include "menus/held_click.hpp"
#include "menus/menu_nav.hpp"

namespace brakken::menu_nav {

void click(platform::Platform& pdi, const vs_agent::CaptureRegion& region, int x, int y, double hold, double settle) {
    menu_flow::_held_click(pdi.input(), region.left + x, region.top + y, hold, settle);
}

BgrFrame grab_bgr(platform::ScreenGrabber& sct, const vs_agent::CaptureRegion& region) {
    const platform::ImageView view = sct.grab(region);
    // The view is only read; the clone owns the pixels once the grabber reuses its buffer.
    const cv::Mat borrowed(view.height, view.width, CV_8UC3, const_cast<std::uint8_t*>(view.data), view.stride);
    return BgrFrame(borrowed.clone());
}

}  // namespace brakken::menu_nav
