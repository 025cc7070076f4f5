// `brakken-sim play` under Xvfb with a window manager, seen and driven only the way Brakken sees
// and drives the game: its X11 window search, its grabber and recognisers, its XTest input and
// its menu click. The events file tells what the game received.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include "agent/agent.hpp"
#include "menus/menu_input.hpp"
#include "platform/testkit/child_process.hpp"
#include "platform/testkit/test_display.hpp"
#include "platform/testkit/wait.hpp"
#include "platform/testkit/xvfb_server.hpp"
#include "platform/x11/x11_platform.hpp"
#include "recognition/perceive.hpp"
#include "window/vs_agent.hpp"

namespace brakken {
namespace {

using nlohmann::json;

// The lines written so far; the game may be half-way through the last one.
std::vector<json> read_events(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<json> events;
    for (std::string line; std::getline(in, line);) {
        json e = json::parse(line, nullptr, false);
        if (!e.is_discarded()) events.push_back(std::move(e));
    }
    return events;
}

// Whether some event has every field of `wanted` with the same value.
bool has_event(const std::vector<json>& events, const json& wanted) {
    for (const json& e : events) {
        bool all = true;
        for (const auto& [key, value] : wanted.items()) all = all && e.contains(key) && e[key] == value;
        if (all) return true;
    }
    return false;
}

// How far the floor moved from `before` to `after`: patches away from the interface and from the
// character (both stay put) are looked for again within 250 pixels, and the median of their
// moves is taken, so an enemy walking over one patch does not count.
cv::Point2d floor_shift(const RgbFrame& before, const RgbFrame& after) {
    const int size = 100, reach_x = 250, reach_y = 120;
    std::vector<double> dx, dy;
    // A grid of patches, the character's own in the middle left out: the battle's crowd and
    // weapon effects cover some of them at any moment.
    std::vector<cv::Point> corners;
    for (int y : {150, 400, 650})
        for (int x : {250, 500, 750, 1000, 1250})
            if (x != 750 || y != 400) corners.emplace_back(x, y);
    for (const cv::Point corner : corners) {
        const cv::Rect patch(corner, cv::Size(size, size));
        const cv::Rect area(corner.x - reach_x, corner.y - reach_y, size + 2 * reach_x, size + 2 * reach_y);
        cv::Mat scores;
        cv::matchTemplate(after.mat(area), before.mat(patch), scores, cv::TM_CCOEFF_NORMED);
        double best = 0;
        cv::Point at;
        cv::minMaxLoc(scores, nullptr, &best, nullptr, &at);
        if (best < 0.8) continue;
        dx.push_back(at.x - reach_x);
        dy.push_back(at.y - reach_y);
    }
    if (dx.size() < 3) return {1e9, 1e9};  // too few patches found again to say
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(dx), median(dy)};
}

// One X server with openbox for the whole suite; each test starts its own game.
class SimWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new testkit::XvfbServer();
        openbox_ = new testkit::OpenboxManager(server_->display());
    }
    static void TearDownTestSuite() {
        delete openbox_;
        delete server_;
        openbox_ = nullptr;
        server_ = nullptr;
    }

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "brakken-simwin-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        events_file_ = scratch_ / "events.jsonl";
        plat_ = platform::open_x11_platform(server_->display());
    }
    void TearDown() override {
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }

    // Starts the game and finds its window as a run does.
    void start_game(const std::vector<std::string>& flags) {
        std::vector<std::string> argv = {BRAKKEN_SIM_EXE, "play", "--events", events_file_.string()};
        argv.insert(argv.end(), flags.begin(), flags.end());
        game_ = std::make_unique<testkit::ChildProcess>(
            argv, testkit::LaunchOptions{scratch_, {{"DISPLAY", server_->display()}}, scratch_ / "play.out"});
        std::optional<window::GameWindow> found;
        ASSERT_TRUE(testkit::wait_until([&] {
            found = window::find_game_window(plat_->windows());
            return found && window::make_region(plat_->windows(), *found).width > 0;
        }, 15.0)) << "no game window; the game said: " << output();
        win_ = *found;
    }

    std::string output() const {
        std::ifstream in(scratch_ / "play.out");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    RgbFrame grab() {
        auto grabber = plat_->open_grabber();
        return to_rgb(agent::grab_bgr(*grabber, window::make_region(plat_->windows(), win_)));
    }

    // Grabs until `seen` accepts a frame.
    template <typename Recogniser>
    bool wait_for_screen(Recogniser seen, double timeout) {
        return testkit::wait_until([&] { return seen(grab()); }, timeout);
    }

    std::vector<json> events() const { return read_events(events_file_); }
    std::string events_text() const {
        std::ifstream in(events_file_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool wait_for_event(const json& wanted, double timeout = 5.0) const {
        return testkit::wait_until([&] { return has_event(events(), wanted); }, timeout);
    }

    static testkit::XvfbServer* server_;
    static testkit::OpenboxManager* openbox_;
    std::filesystem::path scratch_;
    std::filesystem::path events_file_;
    std::unique_ptr<platform::Platform> plat_;
    std::unique_ptr<testkit::ChildProcess> game_;
    window::GameWindow win_;
};

testkit::XvfbServer* SimWindow::server_ = nullptr;
testkit::OpenboxManager* SimWindow::openbox_ = nullptr;

TEST_F(SimWindow, FoundFramedAndItsStartButtonLeadsToCharacterSelect) {
    start_game({"--seed", "1"});
    EXPECT_EQ(win_.title, "Vampire Survivors");
    EXPECT_EQ(plat_->windows().owner_pid(win_.handle), static_cast<std::uint64_t>(game_->pid()));
    const platform::Region region = window::make_region(plat_->windows(), win_);
    EXPECT_EQ(region.width, 1600);
    EXPECT_EQ(region.height, 900);
    // Openbox's frame is around the client area, not part of it.
    EXPECT_GT(win_.height, 900);

    ASSERT_TRUE(wait_for_screen(recognition::is_title_screen, 10.0)) << output();
    EXPECT_FALSE(recognition::is_character_select(grab()));

    ASSERT_TRUE(menus::focus(*plat_, win_));
    menus::click(*plat_, win_, 797, 585, 0.15, 0.0);
    EXPECT_TRUE(wait_for_screen(recognition::is_character_select, 5.0));
    EXPECT_TRUE(wait_for_event({{"kind", "screen"}, {"from", "title"}, {"to", "character_select"}}));
    bool clicked = false;
    for (const json& e : events()) {
        const std::string input = e.value("input", "");
        // The button was held the 0.15 s Brakken holds it, give or take the machine's delays.
        if (input.rfind("click 797,585 hold 0.1", 0) == 0 || input.rfind("click 797,585 hold 0.2", 0) == 0)
            clicked = e["taken"] == "yes";
    }
    EXPECT_TRUE(clicked) << "no taken click at (797, 585) in the events file";
}

// The mouse reaches a window under it whatever has the focus; the game refuses it then, and
// keys go to the window that has the focus.
TEST_F(SimWindow, TakesNoInputWhileAnotherWindowHasTheFocus) {
    start_game({"--seed", "1"});
    ASSERT_TRUE(wait_for_screen(recognition::is_title_screen, 10.0)) << output();
    testkit::TestDisplay x(server_->display());
    testkit::WindowRequest other = testkit::titled("Notes", 200, 100);
    other.x = 1700;
    other.y = 1050;
    const testkit::WindowId notes = x.create(other);
    auto& ws = plat_->windows();
    ASSERT_TRUE(testkit::wait_until([&] {
        ws.set_foreground(notes);
        return ws.foreground() == notes;
    }, 5.0));
    // Qt lets a moment pass before it calls a window inactive.
    ASSERT_TRUE(wait_for_event({{"kind", "focus"}, {"focused", "no"}})) << events_text();

    const platform::Region region = window::make_region(ws, win_);
    auto& input = plat_->input();
    input.move_to(region.left + 797, region.top + 585);
    input.wheel(1);
    input.press("space");
    ASSERT_TRUE(wait_for_event({{"kind", "input"}, {"input", "wheel +1"}, {"taken", "no"}, {"reason", "no focus"}}))
        << events_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(has_event(events(), {{"kind", "input"}, {"input", "key_down space"}}));
    EXPECT_TRUE(recognition::is_title_screen(grab()));

    // With the focus, Space takes the title's button.
    ASSERT_TRUE(menus::focus(*plat_, win_));
    input.press("space");
    EXPECT_TRUE(wait_for_event({{"kind", "input"}, {"input", "key_down space"}, {"taken", "yes"}}));
    EXPECT_TRUE(wait_for_screen(recognition::is_character_select, 5.0));
}

TEST_F(SimWindow, HeldArrowWalksTheCharacterAndIsLetGo) {
    start_game({"--seed", "1", "--start", "running"});
    ASSERT_TRUE(menus::focus(*plat_, win_));
    ASSERT_TRUE(wait_for_event({{"kind", "run_start"}}));
    RgbFrame before;
    ASSERT_TRUE(testkit::wait_until([&] {
        before = grab();
        return cv::countNonZero(before.mat.reshape(1)) > 0;  // painted, not black
    }, 5.0));
    EXPECT_FALSE(recognition::is_menu_screen(before));
    EXPECT_FALSE(recognition::is_levelup_popup(before));

    // Standing still, the world stays where it is (enemies alone move).
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const RgbFrame still = grab();
    const cv::Point2d rest = floor_shift(before, still);
    EXPECT_LT(std::abs(rest.x), 3.0) << rest;
    EXPECT_LT(std::abs(rest.y), 3.0) << rest;

    // Walking right moves the world left by the character's 150 pixels a second for as long as
    // the game saw the key held (by its own clock, so a slow machine does not matter). Held past
    // the server's autorepeat delay, the key is still one press and one release to the game.
    auto& input = plat_->input();
    input.key_down("right");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    input.key_up("right");
    ASSERT_TRUE(wait_for_event({{"kind", "input"}, {"input", "key_up right"}, {"taken", "yes"}}));
    int presses = 0, releases = 0;
    double held = 0;
    for (const json& e : events()) {
        if (e["kind"] != "input") continue;
        if (e["input"] == "key_down right") {
            ++presses;
            held -= e["time"].get<double>();
        }
        if (e["input"] == "key_up right") {
            ++releases;
            held += e["time"].get<double>();
        }
    }
    EXPECT_EQ(presses, 1) << events_text();
    EXPECT_EQ(releases, 1);
    EXPECT_GT(held, 0.8);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const cv::Point2d walked = floor_shift(still, grab());
    EXPECT_NEAR(walked.x, -150.0 * held, 12.0) << walked << " after " << held << " s";
    EXPECT_LT(std::abs(walked.y), 3.0) << walked;
    EXPECT_FALSE(testkit::TestDisplay(server_->display()).key_down("Right"));
}

}  // namespace
}  // namespace brakken
