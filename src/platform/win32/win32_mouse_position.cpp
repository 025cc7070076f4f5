/*
 * Maps each axis on its own from a screen pixel to SendInput's scale.
 */
#include "platform/win32/win32_mouse_position.hpp"

#include <algorithm>
#include <cstdint>

namespace brakken::platform::win32 {

namespace {

long normalised(int position, int origin, int size) {
    // Leaves early because std::clamp needs its upper bound, size - 1, not to be below 0.
    if (size <= 0) return 0;
    const std::int64_t pixel = std::clamp<std::int64_t>(std::int64_t{position} - origin, 0, size - 1);
    // With size 1920, pixel 0 gives 17 and pixel 1919 gives 65518.
    return static_cast<long>(((2 * pixel + 1) * 65536) / (2 * std::int64_t{size}));
}

}  // namespace

NormalisedPoint normalised_point(int x, int y, const VirtualDesktop& desktop) {
    return {normalised(x, desktop.left, desktop.width), normalised(y, desktop.top, desktop.height)};
}

}  // namespace brakken::platform::win32
