// The restart's own click, grab and colour test, and the restart sequence on screens without a
// menu (black frames).

#include <opencv2/core.hpp>

#include "agent/console_entry.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/menu_nav.hpp"
#include "menus/menu_shot.hpp"
#include "support/capture_stdout.hpp"

using namespace brakken;
using MenuNavFlow = brakken::menu_test::MenuFixture;

namespace {
using Texts = std::vector<std::string>;

// A black frame of the game's client size in which a single pixel has the given colour, so a
// test's answer can depend on nothing else.
BgrFrame frame_with_acquire_pixel(cv::Vec3b bgr) {
    BgrFrame f(cv::Mat(900, 1600, CV_8UC3, cv::Scalar::all(0)));
    // at() takes row before column: this is the client point x = 1122, y = 587.
    f.mat.at<cv::Vec3b>(587, 1122) = bgr;
    return f;
}
}  // namespace

TEST(MenuNav, AcquireGreenNeedsAllThreeStrictMargins) {
    struct Case {
        cv::Vec3b bgr;
        bool green;
    };
    // Colours are blue, green, red. Green 101 leads red 80 by 21 and passes, while 100 leads by 20
    // and fails. Against blue, 120 over 99 passes and 120 over 100 fails.
    for (const Case& c : {Case{{60, 101, 80}, true}, Case{{60, 100, 80}, false}, Case{{60, 120, 100}, false},
                         Case{{100, 120, 60}, false}, Case{{99, 120, 60}, true}, Case{{0, 255, 0}, true}})
        EXPECT_EQ(menus::_looks_like_arcana(frame_with_acquire_pixel(c.bgr)), c.green) << c.bgr;
    // Only that pixel counts.
    BgrFrame neighbour = frame_with_acquire_pixel({0, 0, 0});
    // Pure green one pixel to the right, the strongest case in the table above, must not count.
    neighbour.mat.at<cv::Vec3b>(587, 1123) = {0, 255, 0};
    EXPECT_FALSE(menus::_looks_like_arcana(neighbour));
}

TEST_F(MenuNavFlow, RestartClickNeitherFocusesNorAsksForTheRegionAgain) {
    fake.foreground_window = 0;
    const platform::Region region{-1640, -260, 1600, 900};
    fake.regions[win.handle] = platform::Region{0, 0, 1600, 900};  // moved; the caller's region holds
    // This overload takes a region instead of a window. It uses the corner it is given, so the
    // click goes to -1640 + 1313 = -327 and -260 + 838 = 578 although the window now lies at (0,
    // 0).
    menus::click(fake, region, 1313, 838);
    EXPECT_EQ(fake.foreground_window, 0u);
    ASSERT_EQ(fake.event_texts(), (Texts{"move:-327,578", "mouse_down", "mouse_up"}));
    EXPECT_NEAR(fake.events[1].t - T0, 0.12, 1e-9);
    EXPECT_NEAR(fake.events[2].t - T0, 0.27, 1e-9);
    // 0.12 s before the press, 0.15 s held and 0.5 s of waiting after the release.
    EXPECT_NEAR(clock.now() - T0, 0.77, 1e-9);
}

TEST_F(MenuNavFlow, GrabsKeepTheGrabbersPixelsInTheirOrder) {
    cv::Mat picture(900, 1600, CV_8UC3, cv::Scalar(10, 20, 30));
    picture.at<cv::Vec3b>(5, 7) = {1, 2, 3};
    fake.frame_source = [&](const platform::Region&) { return picture; };
    auto grabber = fake.open_grabber();
    const platform::Region region{-1640, -260, 1600, 900};
    const BgrFrame bgr = menus::grab_bgr(*grabber, region);
    EXPECT_EQ(bgr.mat.at<cv::Vec3b>(5, 7), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(bgr.mat.at<cv::Vec3b>(0, 0), cv::Vec3b(10, 20, 30));
    // _shot swaps the channels: the pixel stored as (1, 2, 3) comes back as (3, 2, 1).
    const RgbFrame rgb = menus::_shot(*grabber, region);
    EXPECT_EQ(rgb.mat.at<cv::Vec3b>(5, 7), cv::Vec3b(3, 2, 1));
    // Overwrites the source picture after the grab; a frame that still shared its pixels would
    // turn black too.
    picture.setTo(cv::Scalar::all(0));
    EXPECT_EQ(bgr.mat.at<cv::Vec3b>(0, 0), cv::Vec3b(10, 20, 30));  // the frame owns its pixels
}

TEST_F(MenuNavFlow, RestartOnScreensWithoutMenusRetriesWithEnterAndCountsItself) {
    test_support::CaptureStdout out;
    const platform::Region region{-1640, -260, 1600, 900};
    // Passed by reference and raised by restart itself: 2 becomes 3, the number shown in the first
    // log line.
    int restarts = 2;
    // Black never passes the green test, so the log shows the retry with Enter. The sequence still
    // goes on through the arcana step and reports InGame.
    EXPECT_EQ(agent::restart(fake, region, restarts), menus::RestartResult::InGame);
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(out.lines(), (Texts{"", "[재시작 #3] 부활 소진 확인 - 나가기/결과화면 처리 후 새 판 시작",
                                  "  [재시작] 메인메뉴 - 시작(Space)", "  [재시작] 캐릭터선택 - 확인(클릭)",
                                  "  [재시작] 스테이지선택 - 시작(클릭 시도)",
                                  "  [재시작] 넘어가지 않음 - Enter로 재시도",
                                  "  [재시작] 아르카나선택 - IV(각성) 시도 후 획득하기", "  [재시작] 게임 진입 확인됨"}));
    EXPECT_EQ(fake.grabbers_opened, 1);
    EXPECT_EQ(fake.grabbers_open, 0);
    EXPECT_EQ(fake.grabs, 2);
}
