// The movement step's values at their boundaries, one step at a time on pictures made for the
// purpose: a black floor (nothing to fear, no background to measure), the HP bar drawn in.

#include <gtest/gtest.h>

#include "agent/sim_world.hpp"

using namespace brakken;
using agent::Agent;
using test_support::SimAgentTest;

namespace {

struct Frames {
    BgrFrame bgr;
    RgbFrame rgb;
};

// A black frame; with `red_columns`, the HP bar (60 columns from x 770, rows 454 to 456) that
// many columns red and the rest dark.
Frames black_frame(int red_columns = 0) {
    Frames f{BgrFrame(cv::Mat(900, 1600, CV_8UC3, cv::Scalar::all(0))), {}};
    if (red_columns > 0) f.bgr.mat(cv::Rect(770, 454, red_columns, 3)).setTo(cv::Scalar(0, 0, 200));
    f.rgb = to_rgb(f.bgr);
    return f;
}

struct MovementValues : SimAgentTest {
    std::unique_ptr<platform::ScreenGrabber> grabber = fake.open_grabber();
    void step(Agent& agent, const Frames& f) { agent.movement_step(*grabber, f.bgr, f.rgb); }
    void step(Agent& agent) { step(agent, black_frame()); }
};

}  // namespace

TEST_F(MovementValues, RecoveryIsAboveSixtyFivePercent) {
    Agent agent(fake, win);
    step(agent, black_frame(27));  // 45 %
    step(agent, black_frame(39));  // exactly 65 %: not yet recovered
    step(agent, black_frame(40));  // 66.7 %, and 65 % before it counts as low
    EXPECT_EQ(lines_matching(R"(^  \[(위험|회복)\])"),
              (std::vector<std::string>{"  [위험] 체력 45% - 회피 우선 모드로 전환", "  [회복] 체력 67% - 평소 모드로 복귀"}));
}

TEST_F(MovementValues, AutomaticControlResumesAfterThreeTenthsOfASecondWithoutAHuman) {
    agent::AgentSwitches switches;
    switches.enable_manual_override = true;
    Agent agent(fake, win, std::nullopt, {}, switches);
    fake.human_keys = {"up"};
    step(agent);
    ASSERT_TRUE(agent.manual.active());
    fake.human_keys.clear();
    clock.advance(0.29);
    step(agent);
    EXPECT_TRUE(agent.manual.active());
    clock.advance(0.02);
    step(agent);
    EXPECT_FALSE(agent.manual.active());
    EXPECT_EQ(lines_matching(R"(^  \[사람조작\] 종료\(0\.3초, 방향이력: up\) - 자동조작 재개)").size(), 1u) << output.out();
}

TEST_F(MovementValues, FiftyTicksNeedANetProgressOfThirtyFiveHundredths) {
    // Net progress of sqrt(9^2 + 15^2) = 17.49 in 50 ticks is stuck, sqrt(17^2 + 5^2) = 17.72 is not.
    struct Case {
        int right, left, up;
        bool stuck;
    };
    const std::string escape = R"(^  \[이탈\] 50틱 동안 순이동 17\.[57]\(거의 제자리\))";
    for (const Case c : {Case{22, 13, 15, true}, Case{31, 14, 5, false}}) {
        const std::size_t before = lines_matching(escape).size();
        Agent agent(fake, win);
        const auto steer = [&](steering::Vec2 way, int ticks) {
            for (int i = 0; i < ticks; ++i) {
                agent.targets.aim_detour(way, "");
                step(agent);
            }
        };
        steer({1, 0}, c.right);
        steer({-1, 0}, c.left);
        steer({0, -1}, c.up);
        EXPECT_EQ(lines_matching(escape).size() - before, c.stuck ? 1u : 0u) << output.out();
    }
}

TEST_F(MovementValues, GoalsAreDroppedAfterSixtySecondsAndTheChestIsSoughtEveryThirdTick) {
    Agent agent(fake, win);
    const double t0 = clock.now();
    agent.targets.sight_chest(steering::Vec2{1, 0}, 300, t0);
    agent.targets.aim_map_item(steering::Vec2{0, 1}, "빈책 거리200", t0);
    agent.targets.aim_detour(steering::Vec2{0, -1}, "돌가면 거리50");
    clock.advance(60.0);
    step(agent);  // tick 0, a chest-search tick: sixty seconds are not more than sixty
    EXPECT_TRUE(agent.targets.goal().has_value());
    EXPECT_TRUE(agent.targets.map_item().has_value());
    clock.advance(0.5);
    step(agent);  // tick 1: the pause-map target is tested on every tick
    EXPECT_FALSE(agent.targets.map_item().has_value());
    EXPECT_TRUE(agent.targets.detour().has_value());  // only the next map scan decides about the detour
    step(agent);  // tick 2: no chest search, so the chest goal stays
    EXPECT_TRUE(agent.targets.goal().has_value());
    step(agent);  // tick 3
    EXPECT_FALSE(agent.targets.goal().has_value());
    EXPECT_EQ(lines_matching(R"(목표 시간초과)"),
              (std::vector<std::string>{"  [지도] 빈책 거리200 목표 시간초과 - 포기", "  [상자] 거리300 목표 시간초과 - 포기"}));
}

TEST_F(MovementValues, AChestInSightIsFoundOnTicksZeroThreeSixAndSoOn) {
    sim::State s = test_support::empty_world();
    s.world.chests.push_back({s.world.camera + cv::Point2d(300, -120)});
    Frames chest{sim::render_frame(s), {}};
    chest.rgb = to_rgb(chest.bgr);

    Agent first(fake, win);
    step(first, chest);  // tick 0
    EXPECT_EQ(first.tally.chests_seen, 1);

    Agent later(fake, win);
    step(later);  // tick 0: nothing in sight
    for (int tick = 1; tick <= 3; ++tick) {
        step(later, chest);
        EXPECT_EQ(later.targets.goal().has_value(), tick == 3) << tick;
    }
}

TEST_F(MovementValues, TheDetourComesBeforeTheChestAndTheChestBeforeTheMapItem) {
    Agent agent(fake, win);
    agent.targets.aim_detour(steering::Vec2{-1, 0}, "");
    agent.targets.sight_chest(steering::Vec2{0, -1}, 0, clock.now());
    agent.targets.aim_map_item(steering::Vec2{1, 0}, "", clock.now());
    step(agent);
    EXPECT_EQ(fake.keys_down, std::set<std::string>{"left"});
    agent.targets.drop_detour();
    clock.advance(1.0);  // past the keys' least holding time
    step(agent);
    EXPECT_EQ(fake.keys_down, std::set<std::string>{"up"});
    agent.targets.drop_chest();
    clock.advance(1.0);
    step(agent);
    EXPECT_EQ(fake.keys_down, std::set<std::string>{"right"});
}
