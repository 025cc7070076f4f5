#pragma once
// OpenCV's fixed-point formulas for one pixel's grey value and HSV saturation (8-bit).
//
// Internal linkage on purpose: steering/map_loops.hpp is built for more than one instruction set
// (core/vector_code.hpp), so no build of these may be shared through the linker.

#include <cstdint>

namespace brakken::steering {

// (255 << 12) / v rounded, OpenCV's table for the saturation's division. A plain array: the
// loops read it without a library call.
struct SaturationDivisors {
    int of[256];
};
inline constexpr SaturationDivisors SATURATION_DIVISORS = [] {
    SaturationDivisors div{};
    for (int v = 1; v < 256; ++v) div.of[v] = (2 * (255 << 12) + v) / (2 * v);
    return div;
}();

namespace {

// Grey value of a blue-green-red pixel, in OpenCV's fixed-point weights.
inline std::uint8_t _grey(int b, int g, int r) {
    return static_cast<std::uint8_t>((b * 3735 + g * 19235 + r * 9798 + (1 << 14)) >> 15);
}

// HSV saturation (0 to 255) of a blue-green-red pixel, in OpenCV's fixed-point arithmetic.
inline int _saturation(int b, int g, int r) {
    const int hi = b > g ? (b > r ? b : r) : (g > r ? g : r);
    const int lo = b < g ? (b < r ? b : r) : (g < r ? g : r);
    return ((hi - lo) * SATURATION_DIVISORS.of[hi] + (1 << 11)) >> 12;
}

}  // namespace
}  // namespace brakken::steering
