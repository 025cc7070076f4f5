#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/win32_mouse_position.hpp"

namespace brakken::platform::win32 {
namespace {

// The two ways a system turns normalised coordinates back into a pixel.
std::int64_t scaled_truncated(long n, int size) { return (std::int64_t{n} * size) / 65536; }
std::int64_t scaled_rounded(long n, int size) { return (std::int64_t{n} * (size - 1) + 32767) / 65535; }

TEST(NormalisedPoint, EveryPixelOfTheVirtualDesktopComesBackUnderBothMappings) {
    const VirtualDesktop desktops[] = {
        {0, 0, 1920, 1080},          // one monitor
        {-1920, 0, 3840, 1080},      // a second monitor left of the primary one
        {-1280, -1024, 4480, 2464},  // and one above
        {0, 0, 7, 3},                // tiny, where rounding matters most
    };
    for (const auto& d : desktops) {
        SCOPED_TRACE(::testing::Message() << d.left << "," << d.top << " " << d.width << "x" << d.height);
        for (int x = d.left; x < d.left + d.width; ++x) {
            const long n = normalised_point(x, d.top, d).x;
            ASSERT_GE(n, 0);
            ASSERT_LE(n, 65535);
            ASSERT_EQ(d.left + scaled_truncated(n, d.width), x);
            ASSERT_EQ(d.left + scaled_rounded(n, d.width), x);
        }
        for (int y = d.top; y < d.top + d.height; ++y) {
            const long n = normalised_point(d.left, y, d).y;
            ASSERT_EQ(d.top + scaled_truncated(n, d.height), y);
            ASSERT_EQ(d.top + scaled_rounded(n, d.height), y);
        }
    }
}

TEST(NormalisedPoint, PointsOffTheDesktopGoToItsNearestEdge) {
    const VirtualDesktop d{-1920, 0, 3840, 1080};
    EXPECT_EQ(normalised_point(-5000, -10, d).x, normalised_point(-1920, 0, d).x);
    EXPECT_EQ(normalised_point(-5000, -10, d).y, normalised_point(-1920, 0, d).y);
    EXPECT_EQ(normalised_point(9000, 5000, d).x, normalised_point(1919, 1079, d).x);
    EXPECT_EQ(normalised_point(9000, 5000, d).y, normalised_point(1919, 1079, d).y);
}

}  // namespace
}  // namespace brakken::platform::win32
