#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <fmt/format.h>

#include "agent/sim_world.hpp"

using namespace brakken;
using agent::background_shift;
using agent::ObstacleMemory;
using steering::Dir;
using test_support::CaptureStdout;
using agent::Agent;
using test_support::SimAgentTest;

namespace {

// The empty running game with the camera moved by `move` from the start.
BgrFrame moved(cv::Point2d move) {
    sim::State s = test_support::empty_world();
    s.world.camera += move;
    return sim::render_frame(s);
}

}  // namespace

TEST(BgShift, MeasuresKnownCameraMovesWithinAPixel) {
    const BgrFrame start = moved({0, 0});
    // The floor moves against the camera; the patch can be found 30 px further left, 100 px
    // further right, 100 px higher and 40 px lower than where it was.
    const cv::Point2d moves[] = {{-50, 0}, {25, 0}, {0, -30}, {0, 90},  {-60, 60}, {20, -20},
                                 {-100, 0}, {30, 0}, {0, 100}, {0, -40}, {-70, 70}, {3, 4}};
    for (const auto& m : moves) {
        const auto shift = background_shift(start, moved(m));
        ASSERT_TRUE(shift.has_value()) << m;
        EXPECT_NEAR(*shift, std::hypot(m.x, m.y), 1.0) << m;
    }
    EXPECT_EQ(background_shift(start, start), 0.0);
}

TEST(BgShift, AbsentWhenNoReliableMeasurement) {
    const BgrFrame start = moved({0, 0});
    BgrFrame covered = moved({-20, 0});
    cv::rectangle(covered.mat, cv::Rect(0, 700, 190, 200), cv::Scalar(30, 30, 30), cv::FILLED);  // a pop-up
    EXPECT_FALSE(background_shift(start, covered).has_value());
    BgrFrame noisy = moved({-20, 0});
    cv::randu(noisy.mat(cv::Rect(0, 700, 190, 200)), 0, 256);  // effects all over the corner
    EXPECT_FALSE(background_shift(start, noisy).has_value());
    // A featureless floor matches everywhere: no verdict rather than a made-up distance.
    const BgrFrame flat(cv::Mat(900, 1600, CV_8UC3, cv::Scalar(50, 60, 70)));
    EXPECT_FALSE(background_shift(flat, flat).has_value());
    // Pictures too small for the patch.
    const BgrFrame tiny(cv::Mat(90, 80, CV_8UC3, cv::Scalar(1, 2, 3)));
    EXPECT_FALSE(background_shift(tiny, tiny).has_value());
}

TEST_F(SimAgentTest, WallBlocksWithGrowingExclusionsAndTheCharacterSlidesAlong) {
    without_templates();
    world.free = [](cv::Point2d) { return false; };  // stuck in a corner: the floor never moves
    // The game goes on around the character (here its experience bar fills and empties), so the
    // picture is not a still one that would end the run.
    world.script = [&](int n) { world.state.hud.xp = n % 2 ? 0.1 : 0.9; };
    Agent agent(fake, win, 55.0, {}, steering_only);
    agent.targets.sight_chest({-1.0, 0.0}, 300, clock.now());  // a chest behind the wall, on the left
    agent.run();

    const auto left = lines_matching(R"(^  \[막힘\] left )");
    ASSERT_GE(left.size(), 5u) << output.out();
    const char* waits[] = {"3", "6", "12", "20", "20"};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(left[static_cast<std::size_t>(n)],
                  fmt::format("  [막힘] left 안 움직임(0.0px, {}번째) - {}초간 제외", n + 1, waits[n]));

    // The slide: the less threatened perpendicular first, then, blocked too, the other one.
    const auto m = steering::maps(moved({0, 0}));
    const bool up_first = steering::direction_threat(m.threat, Dir::Up) <= steering::direction_threat(m.threat, Dir::Down);
    ASSERT_GE(agent.tally.dir_counts.size(), 3u);
    EXPECT_EQ(agent.tally.dir_counts[0].first, Dir::Left);
    EXPECT_EQ(agent.tally.dir_counts[1].first, up_first ? Dir::Up : Dir::Down);
    EXPECT_EQ(agent.tally.dir_counts[2].first, up_first ? Dir::Down : Dir::Up);
    EXPECT_TRUE(fake.keys_down.empty());
}

TEST(ObstacleMemory, MeasuredMovementFreesAndClearsBlocks) {
    CaptureStdout output;
    ObstacleMemory memory;
    double t = 200.0;
    cv::Point2d camera(0, 0);
    const auto measure = [&](std::set<Dir> dirs, cv::Point2d step) {
        for (const auto& d : dirs) memory.note_steered(d);
        camera += step;
        t += 0.5;
        return memory.measure(moved(camera), t);
    };
    EXPECT_FALSE(measure({}, {0, 0}));  // the first measurement only stores its frame
    EXPECT_EQ(measure({Dir::Left}, {0, 0}), Dir::Left);
    EXPECT_EQ(memory.active(t), std::set<Dir>{Dir::Left});
    EXPECT_EQ(memory.blocked_until().at(Dir::Left), t + 3.0);

    // Up and left in one window: no verdict, strikes unchanged.
    EXPECT_FALSE(measure({Dir::Up, Dir::Left}, {0, 0}));
    EXPECT_EQ(memory.strikes(Dir::Left), 1);
    EXPECT_EQ(memory.strikes(Dir::Up), 0);

    // 120, 100 and 90 px in "down" windows: the third brings the total to 310 and clears all.
    measure({Dir::Down}, {-85, 85});
    measure({Dir::Down}, {0, 100});
    EXPECT_NEAR(memory.moved_since_block(), 220.2, 1.0);
    EXPECT_FALSE(memory.blocked_until().empty());
    measure({Dir::Down}, {0, 90});
    EXPECT_TRUE(memory.blocked_until().empty());
    EXPECT_EQ(memory.strikes(Dir::Left), 0);
    EXPECT_NE(output.out().find("  [막힘] 310px 이동 - 기억 전체 해제\n"), std::string::npos) << output.out();

    // A measured move in the blocked direction frees it at once.
    measure({Dir::Left}, {0, 0});
    measure({Dir::Left}, {-50, 0});
    EXPECT_FALSE(memory.blocked_until().count(Dir::Left));
    EXPECT_EQ(memory.strikes(Dir::Left), 0);

    // Measurements come at most every 0.5 s: a window not yet over changes nothing.
    memory.note_steered(Dir::Right);
    EXPECT_FALSE(memory.measure(moved(camera), t + 0.2));
    EXPECT_EQ(memory.window_dirs(), std::set<Dir>{Dir::Right});
}

TEST(ObstacleMemory, FivePixelsAreAMoveAndThreeHundredFreeEveryDirection) {
    CaptureStdout output;
    ObstacleMemory memory;
    const double t = 200.0;
    EXPECT_FALSE(memory.judge(Dir::Right, 5.0, t));
    EXPECT_TRUE(memory.blocked_until().empty());
    EXPECT_TRUE(memory.judge(Dir::Right, std::hypot(4, 2), t));
    EXPECT_EQ(memory.active(t), std::set<Dir>{Dir::Right});

    // 299 px of movement in another direction keep the block, 300 clear it.
    for (const double px : {60, 60, 60, 60, 59}) EXPECT_FALSE(memory.judge(Dir::Down, px, t));
    EXPECT_FALSE(memory.blocked_until().empty());
    EXPECT_TRUE(memory.judge(Dir::Right, 0.0, t));  // blocked again: the count starts afresh
    for (int i = 0; i < 5; ++i) memory.judge(Dir::Down, 60, t);
    EXPECT_TRUE(memory.blocked_until().empty());
    EXPECT_EQ(output.lines(), (std::vector<std::string>{"  [막힘] right 안 움직임(4.5px, 1번째) - 3초간 제외",
                                                        "  [막힘] right 안 움직임(0.0px, 2번째) - 6초간 제외",
                                                        "  [막힘] 300px 이동 - 기억 전체 해제"}));
}

TEST(ObstacleMemory, SlideTakesTheLessThreatenedFreeSide) {
    CaptureStdout output;
    ObstacleMemory memory;
    const double now = 100.0;
    steering::CellMap threat{};
    EXPECT_EQ(memory.slide_along_wall(Dir::Right, threat, std::nullopt, now), Dir::Down);  // equal: the first
    for (auto& cell : threat[16]) cell = 1.0f;                                        // a crowd below
    EXPECT_EQ(memory.slide_along_wall(Dir::Right, threat, std::nullopt, now), Dir::Up);
    memory.judge(Dir::Up, 0.0, now - 3.0);  // excluded until `now`
    EXPECT_EQ(memory.slide_along_wall(Dir::Right, threat, std::nullopt, now - 1.0), Dir::Down);
    // An expired exclusion is free again.
    EXPECT_EQ(memory.slide_along_wall(Dir::Right, threat, std::nullopt, now), Dir::Up);
    memory.judge(Dir::Down, 0.0, now);
    memory.judge(Dir::Right, 0.0, now);
    memory.judge(Dir::Up, 0.0, now);
    // Both sides blocked: the safest free direction, pulled towards the chest.
    EXPECT_EQ(memory.slide_along_wall(Dir::Right, steering::CellMap{}, steering::Vec2{1, 0}, now), Dir::DownRight);
}
