#include <gtest/gtest.h>

#include "support/desktop_fixture.hpp"
#include "support/test_pattern.hpp"

namespace brakken::win32_test {
namespace {

// Number of pixels of `view` that differ from the pattern taken from (x0, y0) on.
long mismatches(const platform::ImageView& view, int x0, int y0) {
    long bad = 0;
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* row = view.data + static_cast<std::size_t>(y) * view.stride;
        for (int x = 0; x < view.width; ++x) {
            const Bgr got{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
            if (!(got == pattern_pixel(x0 + x, y0 + y))) ++bad;
        }
    }
    return bad;
}

using Grabber = DesktopTest;

TEST_F(Grabber, CapturesTheClientAreaPixelExactAsPackedBgr) {
    auto grabber = desktop->open_grabber();
    const auto view = grabber->grab(region);
    ASSERT_EQ(view.width, CLIENT_WIDTH);
    ASSERT_EQ(view.height, CLIENT_HEIGHT);
    EXPECT_EQ(view.stride, static_cast<std::size_t>(CLIENT_WIDTH) * 3);
    EXPECT_EQ(mismatches(view, 0, 0), 0);

    // The next grab reuses the same buffer and is just as exact.
    const auto again = grabber->grab(region);
    EXPECT_EQ(again.data, view.data);
    EXPECT_EQ(mismatches(again, 0, 0), 0);
}

TEST_F(Grabber, APartOfTheScreenComesFromItsOwnOffset) {
    auto grabber = desktop->open_grabber();
    const platform::Region part{region.left + 1237, region.top + 611, 301, 157};
    const auto view = grabber->grab(part);
    ASSERT_EQ(view.width, 301);
    ASSERT_EQ(view.height, 157);
    EXPECT_EQ(mismatches(view, 1237, 611), 0);
    // Back to the full size after a smaller one.
    EXPECT_EQ(mismatches(grabber->grab(region), 0, 0), 0);
}

TEST_F(Grabber, AnEmptyRegionIsAnError) {
    auto grabber = desktop->open_grabber();
    EXPECT_THROW(grabber->grab(platform::Region{region.left, region.top, 0, 900}), platform::PlatformError);
    EXPECT_THROW(grabber->grab(platform::Region{0, 0, 1600, -1}), platform::PlatformError);
}

}  // namespace
}  // namespace brakken::win32_test
