// The brakken program on a real X server with a window manager: its window, F9 and F10 from the
// keyboard while the game's window has the focus, and closing it during a run. Also without any
// display at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "e2e/e2e_support.hpp"
#include "e2e/launcher_x11_close.hpp"
#include "platform/testkit/wait.hpp"
#include "platform/testkit/xvfb_server.hpp"
#include "platform/x11/x11_platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::e2e {
namespace {

std::optional<platform::WindowEntry> launcher_window(platform::Platform& plat) {
    for (const auto& w : plat.windows().list_windows())
        if (w.title == "Brakken - Vampire Survivors") return w;
    return std::nullopt;
}

// How many pixels of the picture have exactly this colour ("#rrggbb").
int pixels_of(const cv::Mat& bgr, const std::string& hex) {
    const int rgb = std::stoi(hex.substr(1), nullptr, 16);
    const cv::Vec3b want(static_cast<uchar>(rgb & 0xff), static_cast<uchar>((rgb >> 8) & 0xff),
                         static_cast<uchar>((rgb >> 16) & 0xff));
    int n = 0;
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) n += bgr.at<cv::Vec3b>(y, x) == want;
    return n;
}

cv::Mat grab(platform::Platform& plat, const platform::Region& r) {
    auto grabber = plat.open_grabber();
    const platform::ImageView v = grabber->grab(r);
    cv::Mat view(v.height, v.width, CV_8UC3, const_cast<std::uint8_t*>(v.data), v.stride);
    return view.clone();
}

std::string run_log_text(const ScratchDir& scratch) {
    std::string text;
    for (const auto& f : run_logs(scratch)) text += read_text(f);
    return text;
}

// Agent runs begun, over every run log.
int runs_started(const ScratchDir& scratch) {
    const std::string text = run_log_text(scratch), line = "게임오버(부활 소진)까지 주행합니다";
    int n = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

TEST(LauncherOnTheDesktop, ShowsItsWindowAndTakesF9AndF10WhileTheGameHasTheFocus) {
    testkit::XvfbServer server("1920x1080x24");
    testkit::OpenboxManager openbox(server.display());
    ScratchDir scratch;
    StandIn::Options options;
    options.display = server.display();
    StandIn game(scratch, options);
    auto plat = platform::open_x11_platform(server.display());
    testkit::TestDisplay x(server.display());

    testkit::LaunchOptions launch;
    launch.working_dir = scratch.path();
    launch.env["DISPLAY"] = server.display();
    launch.env["BRAKKEN_DATA_DIR"] = BRAKKEN_DATA_DIR;
    launch.output = scratch.path() / "brakken.out";
    testkit::ChildProcess brakken({BRAKKEN_LAUNCHER_EXE}, launch);

    std::optional<platform::WindowEntry> window;
    ASSERT_TRUE(testkit::wait_until([&] {
        window = launcher_window(*plat);
        return window && plat->windows().client_region(window->handle).width > 0;
    }, 15.0)) << read_text(launch.output);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // first paint

    // The window at its start size, kept for a person to look at.
    const platform::Region region = plat->windows().client_region(window->handle);
    const cv::Mat shot = grab(*plat, region);
    std::filesystem::create_directories(BRAKKEN_ARTEFACT_DIR);
    ASSERT_TRUE(cv::imwrite(std::string(BRAKKEN_ARTEFACT_DIR) + "/launcher_window.png", shot));
    EXPECT_LE(region.height, 1080 - 90);
    EXPECT_GT(region.width, 4 * 116);
    // Its colours: start button, log pane, the selected cell's border and fill, the toolbar.
    EXPECT_GT(pixels_of(shot, "#2f9e5e"), 1500);
    EXPECT_GT(pixels_of(shot, "#c9861f"), 1500);
    EXPECT_GT(pixels_of(shot, "#c0392b"), 1500);
    EXPECT_GT(pixels_of(shot, "#11161c"), 20000);
    EXPECT_GE(pixels_of(shot, "#0078d4"), 2 * 2 * (116 + 118) - 16);
    EXPECT_GT(pixels_of(shot, "#e5f1fb"), 300);
    EXPECT_GT(pixels_of(shot, "#fafafa"), 5000);

    // The buttons' state shows in their text colours: disabled text is #e7ded1.
    const int idle_dim_text = pixels_of(shot, "#e7ded1");
    ASSERT_GT(idle_dim_text, 0);
    const auto dim_text = [&] { return pixels_of(grab(*plat, region), "#e7ded1"); };

    // The game's window has the focus; F9 through the keyboard starts the runs.
    x.focus(game.window());
    ASSERT_TRUE(testkit::wait_until([&] { return plat->windows().foreground() == game.window(); }, 5.0));
    plat->input().press("f9");
    EXPECT_TRUE(testkit::wait_until([&] { return dim_text() != idle_dim_text; }, 5.0)) << "the buttons did not change";
    // No menu on the stand-in's picture: the run start counts the game as running, and the
    // agent's run opens its log file.
    ASSERT_TRUE(testkit::wait_until([&] { return runs_started(scratch) == 1; }, 15.0)) << read_text(launch.output);
    EXPECT_EQ(plat->windows().foreground(), game.window());
    plat->input().press("f10");
    EXPECT_TRUE(testkit::wait_until(
        [&] { return run_log_text(scratch).find("  [중지] 사용자 요청으로 중단합니다") != std::string::npos; }, 10.0))
        << run_log_text(scratch);
    // Idle again once the worker has ended.
    ASSERT_TRUE(testkit::wait_until([&] { return dim_text() == idle_dim_text; }, 10.0));

    // Started again with F9, then closed by its close box during the run: the program ends and
    // no key stays down.
    plat->input().press("f9");
    ASSERT_TRUE(testkit::wait_until([&] { return runs_started(scratch) == 2; }, 15.0)) << run_log_text(scratch);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    request_close(server.display(), window->handle);
    EXPECT_EQ(brakken.wait_exit(15.0), 0) << read_text(launch.output);
    for (const char* key : {"Up", "Down", "Left", "Right"}) EXPECT_FALSE(x.key_down(key)) << key;
}

// The X server going away under the launcher: its window toolkit and its hotkey thread both
// notice at once, and the process must end with status 1 and one line, not with a crash.
TEST(LauncherOnTheDesktop, EndsWithStatus1WhenTheXServerGoesAway) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        std::optional<testkit::XvfbServer> server(std::in_place, "1920x1080x24");
        ScratchDir scratch;
        testkit::LaunchOptions launch;
        launch.working_dir = scratch.path();
        launch.env["DISPLAY"] = server->display();
        launch.env["BRAKKEN_DATA_DIR"] = BRAKKEN_DATA_DIR;
        launch.output = scratch.path() / "brakken.out";
        testkit::ChildProcess brakken({BRAKKEN_LAUNCHER_EXE}, launch);
        {
            // This process's own connection goes before the server does.
            auto plat = platform::open_x11_platform(server->display());
            ASSERT_TRUE(testkit::wait_until([&] { return launcher_window(*plat).has_value(); }, 15.0))
                << read_text(launch.output);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300 * attempt));
        server.reset();
        EXPECT_EQ(brakken.wait_exit(15.0), 1) << read_text(launch.output);
        const std::string said = read_text(launch.output), line = "X11: the connection to display";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        EXPECT_EQ(said.find(line), said.rfind(line)) << said;
    }
}

TEST(LauncherWithoutADisplay, SaysWhichComponentIsMissingAndExits1) {
    ScratchDir scratch;
    testkit::LaunchOptions launch;
    launch.working_dir = scratch.path();
    launch.env["DISPLAY"] = "";
    launch.env["WAYLAND_DISPLAY"] = "";
    launch.output = scratch.path() / "brakken.out";
    testkit::ChildProcess brakken({BRAKKEN_LAUNCHER_EXE}, launch);
    EXPECT_EQ(brakken.wait_exit(15.0), 1);
    EXPECT_EQ(read_text(launch.output), "[Error] Missing library: no X display: DISPLAY is not set\n");
}

}  // namespace
}  // namespace brakken::e2e
