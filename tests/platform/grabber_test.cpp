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

    // Packed straight into a caller's picture whose rows are longer than the capture's: the
    // pixels land row by row and the bytes past each row stay as they were.
    for (const Region& r : {region, Region{region.left + 256, region.top + 3, 17, 260}}) {
        const std::size_t stride = static_cast<std::size_t>(r.width) * 3 + 5;
        std::vector<std::uint8_t> picture(stride * static_cast<std::size_t>(r.height), 0xAB);
        grabber->grab_into(r, picture.data(), stride);
        EXPECT_EQ(compare_with_pattern(ImageView{r.width, r.height, stride, picture.data()}, r.left - region.left,
                                       r.top - region.top),
                  "");
        long touched = 0;
        for (int y = 0; y < r.height; ++y)
            for (std::size_t i = static_cast<std::size_t>(r.width) * 3; i < stride; ++i)
                touched += picture[static_cast<std::size_t>(y) * stride + i] != 0xAB;
        EXPECT_EQ(touched, 0) << r.width << " x " << r.height;
    }
}

using Grabber = X11Backend;

TEST_F(Grabber, CapturesTheClientAreaPixelExact) { expect_pattern_captured(*plat, x); }

TEST(GrabberWithoutSharedMemory, FallsBackToPlainGetImage) {
    XvfbServer server("1920x1200x24", {"-extension", "MIT-SHM"});
    TestDisplay x(server.display());
    auto plat = platform::open_x11_platform(server.display());
    expect_pattern_captured(*plat, x);
}

// Pixels of `view` outside `on_screen` (view coordinates) that are not black, plus, when
// `pattern` is set, those inside it that differ from the pattern.
long off_screen_faults(const ImageView& view, const Region& on_screen, bool pattern = true) {
    long faults = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const std::uint8_t* p = view.data + static_cast<std::size_t>(y) * view.stride + static_cast<std::size_t>(x) * 3;
            const Bgr got{p[0], p[1], p[2]};
            const bool in = x >= on_screen.left && y >= on_screen.top && x < on_screen.left + on_screen.width &&
                            y < on_screen.top + on_screen.height;
            if (!in)
                faults += !(got == Bgr{0, 0, 0});
            else if (pattern)
                faults += !(got == pattern_at(x - on_screen.left, y - on_screen.top));
        }
    return faults;
}

TEST_F(Grabber, GivesBlackOffTheScreenAndNothingForAnEmptyRegion) {
    // A window hanging over the screen's lower-right corner (the screen is 1920 x 1200).
    WindowRequest request = titled("Vampire Survivors", 400, 300);
    request.pattern = true;
    request.x = 1700;
    request.y = 1000;
    const WindowId w = x.create(request);
    ASSERT_EQ(plat->windows().client_region(w), (Region{1700, 1000, 400, 300}));

    auto grabber = plat->open_grabber();
    const ImageView hanging = grabber->grab(Region{1700, 1000, 400, 300});
    ASSERT_EQ(hanging.width, 400);
    ASSERT_EQ(hanging.height, 300);
    EXPECT_EQ(off_screen_faults(hanging, Region{0, 0, 220, 200}), 0);

    // Wholly off the screen, and over the top-left corner (the root window shows on the screen).
    EXPECT_EQ(off_screen_faults(grabber->grab(Region{2000, 50, 30, 20}), Region{}), 0);
    const ImageView top_left = grabber->grab(Region{-10, -5, 30, 20});
    ASSERT_EQ(top_left.width, 30);
    EXPECT_EQ(off_screen_faults(top_left, Region{10, 5, 20, 15}, false), 0);

    for (const Region& empty : {Region{0, 0, 0, 0}, Region{10, 10, 1600, 0}, Region{1700, 1000, -1, 300}}) {
        const ImageView view = grabber->grab(empty);
        EXPECT_EQ(view.width * view.height, 0) << empty.width << " x " << empty.height;
    }
    // Into a caller's picture, the part off the screen is black there too, whatever it held.
    std::vector<std::uint8_t> picture(400u * 3 * 300, 0xAB);
    grabber->grab_into(Region{1700, 1000, 400, 300}, picture.data(), 400u * 3);
    EXPECT_EQ(off_screen_faults(ImageView{400, 300, 400u * 3, picture.data()}, Region{0, 0, 220, 200}), 0);

    // The grabber stays usable, at full size again.
    EXPECT_EQ(off_screen_faults(grabber->grab(Region{1700, 1000, 400, 300}), Region{0, 0, 220, 200}), 0);
}

}  // namespace
}  // namespace brakken::testkit
