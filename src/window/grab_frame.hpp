#pragma once
// One capture of the game's client area as a frame, for every loop that looks at the screen.

#include "core/frame.hpp"
#include "platform/platform.hpp"

namespace brakken::window {

// Captures `region` into `out` (blue-green-red, the grabber's spare byte dropped), reusing
// out's buffer when the size fits. A region with no area (a minimised window) gives an empty
// frame, on which every recogniser answers false.
void grab_bgr(platform::ScreenGrabber& grabber, const platform::Region& region, BgrFrame& out);
BgrFrame grab_bgr(platform::ScreenGrabber& grabber, const platform::Region& region);

}  // namespace brakken::window
