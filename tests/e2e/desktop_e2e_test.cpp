// The X11 backend with the agent's own building blocks (window search, capture, focus, Hands)
// against the stand-in game window, in the test process.

#include <signal.h>

#include <chrono>
#include <thread>
#include <unistd.h>

#include "agent/agent.hpp"
#include "e2e/e2e_support.hpp"
#include "platform/testkit/pattern.hpp"
#include "platform/testkit/wait.hpp"
#include "platform/testkit/xvfb_server.hpp"
#include "platform/x11/x11_platform.hpp"
#include "steering/hands.hpp"
#include "window/vs_agent.hpp"

namespace brakken::e2e {
namespace {

using platform::Region;

const std::vector<std::string> ARROWS = {"Up", "Down", "Left", "Right"};

// "" when the frame shows the test pattern exactly, else where it first differs.
std::string pattern_mismatch(const BgrFrame& frame) {
    for (int y = 0; y < frame.mat.rows; ++y) {
        const auto* row = frame.mat.ptr<std::uint8_t>(y);
        for (int x = 0; x < frame.mat.cols; ++x)
            if (!(testkit::Bgr{row[3 * x], row[3 * x + 1], row[3 * x + 2]} == testkit::pattern_at(x, y)))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return "";
}

// Finds the game window, computes its region and captures it the way a run does.
struct Capture {
    window::GameWindow win;
    Region region;
    BgrFrame frame;
};

Capture capture_game(platform::Platform& plat) {
    Capture c;
    const auto win = window::find_game_window(plat.windows());
    if (!win) throw std::runtime_error("no game window found");
    c.win = *win;
    c.region = window::make_region(plat.windows(), c.win);
    auto grabber = plat.open_grabber();
    agent::grab_bgr(*grabber, c.region, c.frame);
    return c;
}

using Desktop = OnDisplay;

TEST_F(Desktop, CapturesTheKnownPatternPixelExactAtTheWindowsPlace) {
    StandIn game(scratch);
    auto plat = platform::open_native_platform();
    const Capture c = capture_game(*plat);
    EXPECT_EQ(c.win.handle, game.window());
    EXPECT_EQ(c.region.width, 1600);
    EXPECT_EQ(c.region.height, 900);
    // Without a window manager the window sits where it asked to be.
    if (!testkit::TestDisplay(display).window_manager_running()) {
        EXPECT_EQ(c.region, (Region{37, 53, 1600, 900}));
    }
    EXPECT_EQ(pattern_mismatch(c.frame), "");
}

TEST(DesktopWithWindowManager, FramedWindowIsCapturedPixelExactAndFocused) {
    testkit::XvfbServer server;
    testkit::OpenboxManager openbox(server.display());
    ScratchDir scratch;
    StandIn::Options options;
    options.display = server.display();
    StandIn game(scratch, options);
    auto plat = platform::open_x11_platform(server.display());
    testkit::TestDisplay x(server.display());

    // The manager's frame, not the root, is the window's parent, and the outer size holds it.
    ASSERT_TRUE(testkit::wait_until([&] { return x.parent_of(game.window()) != x.root(); }));
    Capture c;
    ASSERT_TRUE(testkit::wait_until([&] {
        // The manager maps its frame a moment after reparenting; until then nothing qualifies.
        if (!window::find_game_window(plat->windows())) return false;
        c = capture_game(*plat);
        return pattern_mismatch(c.frame).empty();
    }, 5.0)) << pattern_mismatch(c.frame) << " region " << c.region.left << "," << c.region.top;
    EXPECT_EQ(c.win.handle, game.window());
    EXPECT_EQ(c.region.width, 1600);
    EXPECT_EQ(c.region.height, 900);
    EXPECT_GT(c.win.width * c.win.height, 1600 * 900);

    EXPECT_TRUE(agent::focus(plat->windows(), c.win));
    EXPECT_TRUE(game.wait_for("focus_in"));

    // Minimised: no client area and no longer listed; focusing restores it.
    auto& ws = plat->windows();
    x.iconify(game.window());
    ASSERT_TRUE(testkit::wait_until([&] { return ws.client_region(game.window()).width == 0; }));
    EXPECT_EQ(ws.client_region(game.window()).height, 0);
    EXPECT_EQ(window::find_game_window(ws), std::nullopt);
    EXPECT_TRUE(agent::focus(ws, c.win));
    EXPECT_EQ(ws.client_region(game.window()), c.region);
}

TEST_F(Desktop, NeverChoosesThinUnmappedOrOwnWindows) {
    Decoys decoys(scratch);
    testkit::TestDisplay x(display);
    testkit::WindowRequest own = testkit::titled("Brakken - Vampire Survivors");
    own.pid = static_cast<long>(getpid());
    x.create(own);

    auto plat = platform::open_native_platform();
    EXPECT_EQ(window::find_game_window(plat->windows()), std::nullopt);

    StandIn game(scratch);
    const auto found = window::find_game_window(plat->windows());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->handle, game.window());
}

TEST_F(Desktop, KeyHeldByHandsArrivesAsOnePressAndOneRelease) {
    StandIn game(scratch);
    auto plat = platform::open_native_platform();
    const auto win = window::find_game_window(plat->windows());
    ASSERT_TRUE(win);
    ASSERT_TRUE(agent::focus(plat->windows(), *win));

    steering::Hands hands(plat->input());
    // Steered tick after tick for longer than the server's autorepeat delay, as a run does.
    for (int tick = 0; tick < 10; ++tick) {
        hands.steer(steering::Dir::Up);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    hands.release();
    ASSERT_TRUE(game.wait_for("key_release Up"));
    const auto events = game.events();
    EXPECT_EQ(count(events, "key_press Up"), 1);
    EXPECT_EQ(count(events, "key_release Up"), 1);
    EXPECT_FALSE(plat->is_key_down("up"));
}

TEST_F(Desktop, MouseInputArrivesAtClientCoordinates) {
    StandIn game(scratch);
    auto plat = platform::open_native_platform();
    const auto win = window::find_game_window(plat->windows());
    ASSERT_TRUE(win);
    const Region r = window::make_region(plat->windows(), *win);
    auto& in = plat->input();
    in.move_to(r.left + 751, r.top + 760);
    in.click();
    in.wheel(2);
    in.wheel(-1);
    ASSERT_TRUE(game.wait_for("wheel down 751 760"));
    EXPECT_EQ(game.events(), (std::vector<std::string>{"button_press 1 751 760", "button_release 1 751 760",
                                                       "wheel up 751 760", "wheel up 751 760", "wheel down 751 760"}));
}

// Keys held through Hands when Ctrl+C arrives: released on the way out, by the owner of Hands
// or, when nobody does, by the input synthesiser as the platform goes.
TEST_F(Desktop, InterruptedHolderLeavesNoArrowKeyHeld) {
    for (const bool hands_release : {true, false}) {
        SCOPED_TRACE(hands_release ? "released by Hands" : "released by the platform");
        StandIn game(scratch);
        {
            auto plat = platform::open_native_platform();
            ASSERT_TRUE(agent::focus(plat->windows(), *window::find_game_window(plat->windows())));
        }
        std::vector<std::string> args;
        if (!hands_release) args.push_back("--no-release");
        Program probe(scratch, BRAKKEN_HOLD_PROBE_EXE, args);
        ASSERT_TRUE(probe.wait_for_output("holding", 10.0));
        testkit::TestDisplay x(display);
        ASSERT_TRUE(x.key_down("Up") && x.key_down("Left"));

        probe.process().signal(SIGINT);
        ASSERT_EQ(probe.process().wait_exit(5.0), 130);
        for (const auto& key : ARROWS) EXPECT_FALSE(x.key_down(key)) << key;
        EXPECT_TRUE(game.wait_for("key_release Up"));
        EXPECT_TRUE(game.wait_for("key_release Left"));
    }
}

}  // namespace
}  // namespace brakken::e2e
