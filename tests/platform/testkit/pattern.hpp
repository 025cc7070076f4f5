#pragma once
// The test window's picture: every pixel's colour tells its client coordinates, so a capture
// that is off by one pixel in any direction cannot match.

#include <cstdint>

namespace brakken::testkit {

struct Bgr {
    std::uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

// Unique for client points below 2048 x 8192.
inline Bgr pattern_at(int x, int y) {
    return Bgr{static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 3)), static_cast<std::uint8_t>(y & 0xFF),
               static_cast<std::uint8_t>(x & 0xFF)};
}

}  // namespace brakken::testkit
