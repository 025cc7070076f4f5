#include <gtest/gtest.h>

#include <vector>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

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

    // Packed straight into a caller's picture with longer rows: the bytes past each row stay.
    const std::size_t stride = 301 * 3 + 5;
    std::vector<std::uint8_t> picture(stride * 157, 0xAB);
    grabber->grab_into(part, picture.data(), stride);
    EXPECT_EQ(mismatches(platform::ImageView{301, 157, stride, picture.data()}, 1237, 611), 0);
    long touched = 0;
    for (std::size_t y = 0; y < 157; ++y)
        for (std::size_t i = 301 * 3; i < stride; ++i) touched += picture[y * stride + i] != 0xAB;
    EXPECT_EQ(touched, 0);
}

// Pixels of columns [x0, x1) of `view` that are not black.
long lit_pixels(const platform::ImageView& view, int x0, int x1) {
    long lit = 0;
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* row = view.data + static_cast<std::size_t>(y) * view.stride;
        for (int x = x0; x < x1; ++x) lit += (row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) != 0;
    }
    return lit;
}

TEST_F(Grabber, GivesBlackOffTheDesktopAndNothingForAnEmptyRegion) {
    auto grabber = desktop->open_grabber();
    // The game window's rows, running 100 columns past the desktop's right edge: the part off
    // the desktop is black, the window's part is still exact.
    const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const auto hanging = grabber->grab(platform::Region{right - 100, region.top, 200, 50});
    ASSERT_EQ(hanging.width, 200);
    ASSERT_EQ(hanging.height, 50);
    EXPECT_EQ(lit_pixels(hanging, 100, 200), 0);
    const platform::Region inside{region.left + 37, region.top + 5, 64, 32};
    EXPECT_EQ(mismatches(grabber->grab(inside), 37, 5), 0);

    for (const platform::Region& empty : {platform::Region{region.left, region.top, 0, 900}, platform::Region{0, 0, 1600, -1}}) {
        const auto view = grabber->grab(empty);
        EXPECT_EQ(view.width * view.height, 0);
    }
    EXPECT_EQ(mismatches(grabber->grab(region), 0, 0), 0);
}

}  // namespace
}  // namespace brakken::win32_test
