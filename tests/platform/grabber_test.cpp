#include "platform/testkit/pattern.hpp"
#include "platform/x11_fixture.hpp"

namespace brakken::testkit {
namespace {

using platform::ImageView;
using platform::Region;

// Where the view differs from the pattern that starts at client point (x0, y0); "" when equal.
std::string compare_with_pattern(const ImageView& view, int x0 = 0, int y0 = 0) {
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const std::uint8_t* p = view.data + static_cast<std::size_t>(y) * view.stride + static_cast<std::size_t>(x) * 3;
            if (!(Bgr{p[0], p[1], p[2]} == pattern_at(x0 + x, y0 + y)))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return "";
}

void expect_pattern_captured(platform::Platform& plat, TestDisplay& x) {
    WindowRequest request = titled("Vampire Survivors", 700, 300);
    request.pattern = true;
    request.x = 211;
    request.y = 97;
    const WindowId w = x.create(request);
    const Region region = plat.windows().client_region(w);
    ASSERT_EQ(region, (Region{211, 97, 700, 300}));

    auto grabber = plat.open_grabber();
    const ImageView whole = grabber->grab(region);
    ASSERT_EQ(whole.width, 700);
    ASSERT_EQ(whole.height, 300);
    EXPECT_EQ(whole.stride, 700u * 3);
    EXPECT_EQ(compare_with_pattern(whole), "");

    // Another size from the same grabber, then the first size again.
    const ImageView part = grabber->grab(Region{region.left + 256, region.top + 3, 17, 260});
    EXPECT_EQ(compare_with_pattern(part, 256, 3), "");
    EXPECT_EQ(compare_with_pattern(grabber->grab(region)), "");
}

using Grabber = X11Backend;

TEST_F(Grabber, CapturesTheClientAreaPixelExact) { expect_pattern_captured(*plat, x); }

TEST(GrabberWithoutSharedMemory, FallsBackToPlainGetImage) {
    XvfbServer server("1920x1200x24", {"-extension", "MIT-SHM"});
    TestDisplay x(server.display());
    auto plat = platform::open_x11_platform(server.display());
    expect_pattern_captured(*plat, x);
}

TEST_F(Grabber, RefusesRegionsOffTheScreenOrEmpty) {
    auto grabber = plat->open_grabber();
    for (const Region& bad : {Region{1800, 0, 200, 100}, Region{-1, 0, 10, 10}, Region{0, 1150, 10, 51},
                              Region{0, 0, 0, 0}, Region{10, 10, 1600, 0}})
        EXPECT_THROW(grabber->grab(bad), platform::PlatformError) << bad.left << "," << bad.top;
    // The grabber stays usable after a refusal.
    EXPECT_EQ(grabber->grab(Region{0, 0, 16, 16}).width, 16);
}

}  // namespace
}  // namespace brakken::testkit
