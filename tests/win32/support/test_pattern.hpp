#pragma once
// The picture the test window paints: every pixel of its 1600 x 900 client area has a colour of
// its own, so a capture that is shifted, cropped or mixed up by one pixel does not match.

#include <cstdint>

namespace brakken::win32_test {

inline constexpr int CLIENT_WIDTH = 1600;
inline constexpr int CLIENT_HEIGHT = 900;

struct Bgr {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    bool operator==(const Bgr&) const = default;
};

inline Bgr pattern_pixel(int x, int y) {
    return Bgr{static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(y & 0xFF),
               static_cast<std::uint8_t>(0x40 | ((x >> 8) << 3) | (y >> 8))};
}

}  // namespace brakken::win32_test
