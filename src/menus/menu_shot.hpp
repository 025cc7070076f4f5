#pragma once
// One look at the game for the menu loops: a grab of the capture region as the RGB frame that
// the screen recognisers take.

#include "core/frame.hpp"
#include "platform/platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::menus {

RgbFrame _shot(platform::ScreenGrabber& grabber, const window::CaptureRegion& region);

}  // namespace brakken::menus
