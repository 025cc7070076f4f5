/*
 * Runs a whole Agent in the simulated world and judges its steering by the tally of directions,
 * the printed lines and the keys left down. A test first shapes world.state, may install
 * world.script to change the scene as the ticks go by, and then calls run(), which lasts as many
 * simulated seconds as the constructor's third argument, at about ten ticks a second. The script
 * first acts after the opening tick, so whatever that tick needs must be in place before run().
 */
#include <gtest/gtest.h>

#include "agent/sim_world.hpp"

using namespace brakken;
using agent::Agent;
using test_support::SimAgentTest;

namespace {

using Keys = std::set<std::string>;

}  // namespace

// The simulator's character stands a little above the screen centre, so its own sprite pushes
// every choice downwards; the sides are what the crowd and the gems decide.
TEST_F(SimAgentTest, CrowdOnOneSideHoldsTheKeysOfTheOther) {
    struct Case {
        double near;
        std::string away, towards;
    };
    // A negative x puts the crowd on the left, so -150 must give a direction that holds the right
    // key.
    for (const Case& c : {Case{-150, "right", "left"}, Case{150, "left", "right"}}) {
        world.state = test_support::empty_world();
        test_support::add_crowd(world.state, c.near);
        Agent agent(fake, win, 1.0, {}, steering_only);
        agent.run();
        EXPECT_TRUE(fake.keys_down.empty());  // released at the end of the run
        ASSERT_FALSE(agent.tally.dir_counts.empty());
        // Single keys are compared, not whole directions, because the downward push can turn right
        // into down and right together.
        const auto keys_of = [](steering::Dir d) { return Keys(steering::arrow_keys(d).begin(), steering::arrow_keys(d).end()); };
        EXPECT_TRUE(keys_of(agent.tally.dir_counts.front().first).count(c.away)) << agent.tally.dir_counts.front().first;
        // Once far enough, the crowd stops pushing sideways; it never draws the character in.
        for (const auto& [d, count] : agent.tally.dir_counts) EXPECT_FALSE(keys_of(d).count(c.towards)) << d;
    }
}

TEST_F(SimAgentTest, GemsPullTheCharacter) {
    for (const double side : {1.0, -1.0}) {
        world.state = test_support::empty_world();
        const cv::Point2d at = world.state.world.camera;
        // Eight gems lie 220 to 395 out on one side, at heights cycling through -20, -8 and 4, so
        // their pull is almost purely sideways.
        for (int i = 0; i < 8; ++i)
            world.state.world.gems.push_back({at + cv::Point2d(side * (220 + 25 * i), -20 + 12 * (i % 3))});
        Agent agent(fake, win, 0.3, {}, steering_only);
        agent.run();
        ASSERT_FALSE(agent.tally.dir_counts.empty());
        EXPECT_EQ(agent.tally.dir_counts.front().first, side > 0 ? steering::Dir::DownRight : steering::Dir::DownLeft);
    }
}

TEST_F(SimAgentTest, ChestInSightBecomesTheGoalThroughACrowd) {
    test_support::add_crowd(world.state, 150);  // alone, this crowd sends the character left
    // On the same side as the crowd, so steering right shows that the goal outweighs the threat.
    world.state.world.chests.push_back({world.state.world.camera + cv::Point2d(330, 0)});
    Agent agent(fake, win, 1.0, {}, steering_only);
    agent.run();
    const auto found = lines_matching(R"(^  \[상자\] 발견 - 방향 right, 거리 3[23]\dpx, 점수 0\.\d\d$)");
    EXPECT_EQ(found.size(), 1u) << output.out();
    EXPECT_EQ(agent.tally.chests_seen, 1);
    ASSERT_FALSE(agent.tally.dir_counts.empty());
    EXPECT_EQ(agent.tally.dir_counts.front().first, steering::Dir::Right);
    // A single entry means that no other direction was steered in the whole run.
    EXPECT_EQ(agent.tally.dir_counts.size(), 1u);
    EXPECT_TRUE(agent.targets.goal().has_value());
    EXPECT_TRUE(agent.targets.goal_info().starts_with("거리"));
}

TEST_F(SimAgentTest, LowHpWarnsOnceAndRecoveryDistrustsASuddenFullBar) {
    // The bar as the frames show it, one value per tick; 1.0 hides the bar.
    const std::vector<double> bar = {0.6, 0.45, 0.45, 0.6, 0.7, 0.3, 1.0, 1.0, 1.0, 0.9};
    world.state.hud.hp = bar[0];
    std::vector<double> believed;
    // Index 0 is set by hand above because the script's first call comes after the first tick,
    // with n = 1. Past the tenth value the last one repeats.
    world.script = [&](int n) { world.state.hud.hp = bar[std::min<std::size_t>(n, bar.size() - 1)]; };
    without_templates();
    Agent agent(fake, win, 0.95, {}, steering_only);
    // Notes the belief before the wrapped hook moves the world on, so entry n belongs to bar[n].
    clock.on_sleep = [&, inner = clock.on_sleep](double now) {
        believed.push_back(agent.hp_belief.last());
        inner(now);
    };
    agent.run();
    // After 0.3 the hidden bar reads as full: two such readings are refused and leave 0.3
    // standing, the third in a row is believed.
    EXPECT_EQ(believed, (std::vector<double>{0.6, 0.45, 0.45, 0.6, 0.7, 0.3, 0.3, 0.3, 1.0, 0.9}));
    // The second 0.45 prints nothing and 0.6 is not yet a recovery; the last line waits for the
    // third full reading.
    EXPECT_EQ(lines_matching(R"(^  \[(위험|회복)\])"),
              (std::vector<std::string>{"  [위험] 체력 45% - 회피 우선 모드로 전환", "  [회복] 체력 70% - 평소 모드로 복귀",
                                        "  [위험] 체력 30% - 회피 우선 모드로 전환",
                                        "  [회복] 체력 100% - 평소 모드로 복귀"}));
}

TEST_F(SimAgentTest, StatusLineEveryThirtyTicks) {
    world.state.world.chests.push_back({world.state.world.camera + cv::Point2d(-400, 150)});
    world.state.world.chickens.push_back({world.state.world.camera + cv::Point2d(0, 250)});
    world.speed = 20.0;  // both stay in sight
    Agent agent(fake, win, 6.0, {}, steering_only);
    agent.run();
    const auto status = lines_matching(R"(^  \[ *\d+\.\ds\])");
    // At a tenth of a second per tick, the thirtieth tick falls at 2.9 s and the sixtieth at 5.9
    // s, so six seconds give two lines.
    ASSERT_EQ(status.size(), 2u) << output.out();
    const std::regex form(
        R"(^  \[  (2\.9|5\.9)s\] 방향=[a-z]{2,9} {0,7} 체력=100% 위험도=\d\.\d\d 위협합= *\d+\.\d 젬합= *\d+\.\d )"
        R"(\(회피\d\.\d\d/젬\d\.\d\d\) 상자=거리\d+ 치킨↑$)");
    for (const auto& line : status) EXPECT_TRUE(std::regex_match(line, form)) << line;
    // The direction field is nine characters wide.
    EXPECT_EQ(status[0].find(" 체력="), status[0].find("방향=") + std::string("방향=").size() + 9);
}

TEST_F(SimAgentTest, ManualOverrideYieldsToAHumanOnlyWithItsSwitch) {
    without_templates();
    world.script = [&](int n) {
        if (n == 5) fake.human_keys = {"up", "left"};
        if (n == 12) fake.human_keys = {"up"};
        if (n == 20) fake.human_keys.clear();
    };
    Agent off(fake, win, 3.0, {}, steering_only);
    off.run();
    EXPECT_TRUE(lines_matching("사람조작").empty());
    EXPECT_NEAR(off.tally.ticks, 30, 1);

    // The second run needs the script to meet n == 5, 12 and 20 again.
    world.sleeps = 0;
    fake.human_keys.clear();
    agent::AgentSwitches switches = steering_only;
    switches.enable_manual_override = true;
    Agent on(fake, win, 3.0, {}, switches);
    on.run();
    const auto lines = lines_matching("사람조작");
    ASSERT_EQ(lines.size(), 2u) << output.out();
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(^  \[사람조작\] 시작 - 자동조작 일시중단 \(위협합=\d+\.\d )"
                                                      R"(젬합=\d+\.\d, 자동이었다면=down\)$)")))
        << lines[0];
    // The human's keys are down from n = 5 to 20, which is 1.5 s, and control returns 0.3 s after
    // their release: about 1.8 s.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(^  \[사람조작\] 종료\(1\.[78]초, 방향이력: left\+up -> up\) )"
                                                      R"(- 자동조작 재개 \(위협합=\d+\.\d 젬합=\d+\.\d\)$)")))
        << lines[1];
    // Ticks 6 to 23 or so were the human's: not counted, no keys of the agent's own.
    EXPECT_LT(on.tally.ticks, 15);
    EXPECT_FALSE(on.manual.active());
}

TEST_F(SimAgentTest, FiftyTicksWithoutNetProgressForceEscapesOfGrowingLength) {
    without_templates();
    // Fifty ticks before each escape and the escapes themselves take 5+2+5+3+5+4+5+5 = 34 s, so 36
    // s hold four escapes and no fifth.
    Agent agent(fake, win, 36.0, {}, steering_only);
    // A target that flips sides every tick: steered all the time, getting nowhere. A detour
    // (not a chest) so that no pursuit shortens the escapes.
    world.script = [&](int n) { agent.targets.aim_detour(steering::Vec2{n % 2 ? 1.0 : -1.0, 0.0}, ""); };
    // Steers tick 0, before the script's first call turns the target to the right.
    agent.targets.aim_detour(steering::Vec2{-1.0, 0.0}, "");
    agent.run();
    const auto escapes = lines_matching(R"(^  \[이탈\])");
    ASSERT_EQ(escapes.size(), 4u) << output.out();
    const std::regex form(R"(^  \[이탈\] 50틱 동안 순이동 0\.0\(거의 제자리\) - [a-z]+ 방향 (\d)초간 강제 이탈$)");
    std::vector<std::string> lengths;
    for (const auto& line : escapes) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, form)) << line;
        lengths.push_back(m[1]);
    }
    EXPECT_EQ(lengths, (std::vector<std::string>{"2", "3", "4", "5"}));
    EXPECT_EQ(agent.progress.streak(), 4);
}
