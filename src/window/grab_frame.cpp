#include "window/grab_frame.hpp"

#include <cstring>

namespace brakken::vs_agent {

void grab_bgr(platform::ScreenGrabber& sct, const platform::Region& region, BgrFrame& out) {
    const platform::ImageView view = sct.grab(region);
    if (view.width <= 0 || view.height <= 0) {
        out.mat.release();
        return;
    }
    out.mat.create(view.height, view.width, CV_8UC3);
    const std::size_t row_bytes = static_cast<std::size_t>(view.width) * 3;
    for (int y = 0; y < view.height; ++y)
        std::memcpy(out.mat.ptr(y), view.data + static_cast<std::size_t>(y) * view.stride, row_bytes);
}

BgrFrame grab_bgr(platform::ScreenGrabber& sct, const platform::Region& region) {
    BgrFrame out;
    grab_bgr(sct, region, out);
    return out;
}

}  // namespace brakken::vs_agent
