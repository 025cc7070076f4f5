#include "window/grab_frame.hpp"

namespace brakken::window {

void grab_bgr(platform::ScreenGrabber& grabber, const platform::Region& region, BgrFrame& out) {
    if (region.width <= 0 || region.height <= 0) {
        grabber.grab(region);  // a backend may still want to answer an empty region its own way
        out.mat.release();
        return;
    }
    out.mat.create(region.height, region.width, CV_8UC3);
    grabber.grab_into(region, out.mat.data, out.mat.step[0]);
}

BgrFrame grab_bgr(platform::ScreenGrabber& grabber, const platform::Region& region) {
    BgrFrame out;
    grab_bgr(grabber, region, out);
    return out;
}

}  // namespace brakken::window
