#include <gtest/gtest.h>

#include <cstdlib>

#include <opencv2/imgproc.hpp>

#include "agent/sim_world.hpp"
#include "core/image_io.hpp"
#include "mapsearch/korean_text.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using agent::Agent;
using test_support::SimAgentTest;
namespace fs = std::filesystem;

namespace {

// Runs in a working folder of its own, where "logs" is made.
struct LiveShots : SimAgentTest {
    fs::path old_cwd, dir;
    agent::AgentSwitches on = steering_only;
    void SetUp() override {
        SimAgentTest::SetUp();
        on.save_debug_screenshots = true;
        old_cwd = fs::current_path();
        dir = fs::temp_directory_path() / ("brakken_live_" + std::to_string(test_support::process_id()));
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(old_cwd);
        // BRAKKEN_KEEP_LIVE_SHOTS keeps the pictures for a person to look at.
        if (!std::getenv("BRAKKEN_KEEP_LIVE_SHOTS")) fs::remove_all(dir);
        SimAgentTest::TearDown();
    }
    static std::vector<std::string> names_in(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(core::path_utf8(e.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Ink of the label's colour in a rectangle of the picture.
int yellow_pixels(const cv::Mat& picture, cv::Rect area) {
    cv::Mat mask;
    cv::inRange(picture(area), cv::Scalar(0, 200, 200), cv::Scalar(60, 255, 255), mask);
    return cv::countNonZero(mask);
}

}  // namespace

TEST_F(LiveShots, OffByDefaultTouchesNothing) {
    Agent agent(fake, win, 3.5, {}, steering_only);
    agent.run();
    EXPECT_FALSE(agent.live.dir.has_value());
    EXPECT_FALSE(fs::exists("logs"));
}

TEST_F(LiveShots, OneFolderPerRunNamedShotsAndTwoRunsKept) {
    world.state.hud.hp = 0.55;
    world.state.world.chests.push_back({world.state.world.camera + cv::Point2d(300, -120)});
    Agent first(fake, win, 3.5, {}, on);
    ASSERT_TRUE(first.live.dir.has_value());
    first.run();
    // A new chest goal, then a periodic shot at once and again 3 s later.
    EXPECT_EQ(names_in(*first.live.dir),
              (std::vector<std::string>{"00001_goal_new.png", "00002_periodic.png", "00003_periodic.png"}));

    const auto shot = core::read_image(*first.live.dir / "00002_periodic.png");
    ASSERT_TRUE(shot.has_value());
    // The label's lines stand at (10, 8) one below the other: the tag, HP, danger, the chest.
    for (int line = 0; line < 4; ++line)
        EXPECT_GT(yellow_pixels(*shot, cv::Rect(10, 8 + line * 24, 120, 20)), 20) << line;
    EXPECT_EQ(yellow_pixels(*shot, cv::Rect(10, 8 + 4 * 24, 120, 20)), 0);

    Agent second(fake, win, 0.2, {}, on);
    second.run();
    Agent third(fake, win, 0.2, {}, on);
    third.run();
    EXPECT_FALSE(fs::exists(*first.live.dir));  // deleted before the third run's folder was made
    EXPECT_TRUE(fs::exists(*second.live.dir));
    EXPECT_EQ(names_in(*third.live.dir), std::vector<std::string>{"00001_periodic.png"});
    EXPECT_EQ(names_in("logs/live_track").size(), 2u);
    EXPECT_TRUE(fake.keys_down.empty());
}

TEST_F(LiveShots, AForcedEscapeAtAWallLeavesItsShot) {
    without_templates();
    world.free = [](cv::Point2d) { return false; };  // a corner: nothing moves
    Agent agent(fake, win, 3.5, {}, on);
    agent.targets.sight_chest(steering::Vec2{-1.0, 0.0}, 300, clock.now());
    // Two seconds against the walls, then the progress window is full and shows no progress.
    world.script = [&](int n) {
        if (n != 20) return;
        agent.progress.window = {.vx = 0.0, .vy = 0.0, .ticks = 49};
    };
    agent.run();
    const auto blocked = lines_matching(R"(^  \[막힘\] left 안 움직임)");
    ASSERT_FALSE(blocked.empty()) << output.out();
    const auto escapes = lines_matching(R"(^  \[이탈\] 50틱 동안 순이동 1\.0\(거의 제자리\) - [a-z]+ 방향 2초간 강제 이탈$)");
    ASSERT_EQ(escapes.size(), 1u) << output.out();
    EXPECT_EQ(escapes[0].find(" left 방향"), std::string::npos);  // never into the blocked wall
    const auto names = names_in(*agent.live.dir);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with("_stuck.png"); }), 1)
        << ::testing::PrintToString(names);
    EXPECT_TRUE(fake.keys_down.empty());
}

TEST(KoreanText, HangulIsDrawnAndLinesStackDownwards) {
    cv::Mat a(60, 200, CV_8UC3, cv::Scalar::all(0)), b = a.clone(), q = a.clone();
    mapsearch::put_korean(a, "가", {10, 8}, cv::Scalar(0, 255, 255), 18);
    mapsearch::put_korean(b, "나", {10, 8}, cv::Scalar(0, 255, 255), 18);
    mapsearch::put_korean(q, "?", {10, 8}, cv::Scalar(0, 255, 255), 18);
    EXPECT_GT(cv::countNonZero(a.reshape(1)), 0);
    EXPECT_GT(cv::norm(a, b, cv::NORM_L1), 0.0);  // two letters, two pictures: not question marks
    EXPECT_GT(cv::norm(a, q, cv::NORM_L1), 0.0);

    cv::Mat two(80, 200, CV_8UC3, cv::Scalar::all(0));
    mapsearch::put_korean(two, "체력\n위험도", {10, 8}, cv::Scalar(0, 255, 0), 18);
    EXPECT_GT(cv::countNonZero(two(cv::Rect(0, 8, 200, 20)).reshape(1)), 0);
    EXPECT_GT(cv::countNonZero(two(cv::Rect(0, 32, 200, 20)).reshape(1)), 0);  // the second line, below
    EXPECT_EQ(cv::countNonZero(two(cv::Rect(0, 56, 200, 24)).reshape(1)), 0);
    EXPECT_EQ(cv::countNonZero(two(cv::Rect(0, 0, 200, 8)).reshape(1)), 0);
}

TEST_F(LiveShots, AFailedWriteEndsTheRunWithNoKeyHeld) {
    without_templates();
    Agent agent(fake, win, 2.0, {}, on);
    agent.live.dir = dir / "gone" / "away";  // a folder that is not there
    agent.hands->steer(steering::Dir::Left);
    EXPECT_THROW(agent.run(), std::runtime_error);
    EXPECT_TRUE(fake.keys_down.empty());
    EXPECT_TRUE(agent.hands->held.empty());
}
