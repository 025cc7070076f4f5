// The running game: walking and the camera, walls, pause and its map, the zoom, food, enemies.
#include <cmath>

#include <gtest/gtest.h>

#include "sim/game_driver.hpp"
#include "sim/pause_layout.hpp"

namespace brakken::sim_test {
namespace {

using sim::Screen;

TEST(GameRun, HeldArrowsWalkTheCharacterWhileTheCameraKeepsItCentred) {
    struct Case {
        std::vector<std::string> keys;
        cv::Point2d direction;
    };
    const double h = std::sqrt(0.5);
    for (const Case& c : {Case{{"right"}, {1, 0}}, Case{{"up"}, {0, -1}}, Case{{"left", "down"}, {-h, h}},
                          Case{{"up", "right"}, {h, -h}}}) {
        Driver d(quiet_run());
        d.game.set_spawning(false);
        const cv::Point2d start = d.game.status().position;
        d.hold(c.keys, 1.0);
        const cv::Point2d moved = d.game.status().position - start;
        const double dist = std::hypot(moved.x, moved.y);
        EXPECT_NEAR(dist, 150, 8) << c.keys[0];
        EXPECT_NEAR(moved.x / dist, c.direction.x, 0.02);
        EXPECT_NEAR(moved.y / dist, c.direction.y, 0.02);
        // Released: the character stands; the world is drawn around it.
        const cv::Point2d stopped = d.game.status().position;
        d.wait(0.5);
        EXPECT_EQ(d.game.status().position, stopped);
        EXPECT_EQ(d.game.state().world.camera, stopped);
    }
}

TEST(GameRun, WallsStopTheCharacter) {
    Driver d({.seed = 2, .start_running = true, .stage = 0});  // the library: a hall between two walls
    d.game.set_spawning(false);
    for (int i = 0; i < 60; ++i) {
        d.hold({"up"}, 0.2);
        // The stage's 5 XP gem above the start brings a level-up on the way.
        if (d.screen() == Screen::LevelUp) d.click({799, 285});
    }
    const double y = d.game.status().position.y;
    EXPECT_GT(y, -920.0);
    EXPECT_LT(y, -850.0) << "it walked up to the wall, or got stuck on furniture on the way";
    bool wall_drawn = false;
    for (const auto& o : d.game.state().world.obstacles) wall_drawn = wall_drawn || o.kind == sim::ObstacleKind::Wall;
    EXPECT_TRUE(wall_drawn);
}

TEST(GameRun, EscapeTogglesThePauseAndTimeStandsStillMeanwhile) {
    Driver d(quiet_run());
    d.wait(2.0);
    d.press("escape");
    ASSERT_EQ(d.screen(), Screen::Pause);
    const double t = d.game.status().seconds;
    d.hold({"right"}, 3.0);
    EXPECT_EQ(d.game.status().seconds, t);
    EXPECT_EQ(d.game.status().position, cv::Point2d(0, 0));
    d.press("escape");
    EXPECT_EQ(d.screen(), Screen::Running);
}

TEST(GameRun, EscapeIsIgnoredWhileALevelUpPopUpShows) {
    Driver d(quiet_run());
    d.game.set_spawning(false);
    d.game.add_experience(5);
    d.wait(0.1);
    ASSERT_EQ(d.screen(), Screen::LevelUp);
    d.press("escape");
    EXPECT_EQ(d.screen(), Screen::LevelUp);
    EXPECT_EQ(d.events("input").back().field("taken"), "no");
}

TEST(GameRun, TwelveZoomClicksReachTheLargestMapScaleWhichTheRunKeeps) {
    Driver d(quiet_run());
    d.press("escape");
    for (int i = 0; i < 12; ++i) d.click({751, 760}, 0.05, 0.05);
    EXPECT_EQ(d.game.state().pause.zoom, 12);
    d.click({751, 760}, 0.05, 0.05);
    EXPECT_EQ(d.game.state().pause.zoom, 12);
    d.press("escape");
    d.wait(3.0);
    d.press("escape");
    ASSERT_EQ(d.screen(), Screen::Pause);
    EXPECT_EQ(d.game.state().pause.zoom, 12);
}

TEST(GameRun, ThePauseMapShowsPickupsAtTheirTrueBearingsFarOnesOnTheBorder) {
    Driver d(quiet_run());
    d.game.set_spawning(false);
    d.game.drop_chest({400, -300});
    d.game.drop_item("빈책", {-9000, 0});
    d.press("escape");
    const sim::State& s = d.game.state();
    ASSERT_EQ(s.screen, Screen::Pause);
    bool near_found = false, far_found = false;
    for (const auto& c : s.world.chests) {
        if (c.pos == s.world.camera + cv::Point2d(400, -300)) near_found = true;
    }
    for (const auto& it : s.world.items) {
        if (it.name != "빈책" || it.pos != s.world.camera + cv::Point2d(-9000, 0)) continue;
        far_found = true;
        bool clamped = false;
        const cv::Point2d p = sim::map_position(s, it.pos, &clamped);
        EXPECT_TRUE(clamped);
        EXPECT_NEAR(p.x, 519, 1.0);
        EXPECT_NEAR(p.y, 437, 1.0);
    }
    EXPECT_TRUE(near_found);
    EXPECT_TRUE(far_found);
}

TEST(GameRun, FoodHealsAndEnemiesHurtOnContact) {
    Driver d(quiet_run());
    d.game.set_spawning(false);
    d.game.set_hp(0.5);
    d.game.drop_food({-60, 0});
    d.hold({"left"}, 1.0);
    EXPECT_NEAR(d.game.status().hp / d.game.status().max_hp, 0.8, 0.01);
    ASSERT_EQ(d.events("food").size(), 1u);
    // Left alone with the waves, the character is found and hurt.
    d.game.set_spawning(true);
    d.wait(30.0);
    EXPECT_LT(d.game.status().hp / d.game.status().max_hp, 0.8);
    EXPECT_GT(d.game.status().kills, 0) << "the starting weapon attacks by itself";
}

TEST(GameRun, GemsFromKillsGiveExperienceAndLevelUps) {
    Driver d(quiet_run(8));
    d.game.set_invulnerable(60);  // long enough to kill a few of the first wave
    for (int i = 0; i < 120 && d.events("levelup").empty(); ++i) {
        d.hold({i % 2 ? "left" : "right"}, 0.5);
    }
    ASSERT_FALSE(d.events("levelup").empty());
    EXPECT_EQ(d.screen(), Screen::LevelUp);
    EXPECT_GE(d.game.status().level, 2);
}

}  // namespace
}  // namespace brakken::sim_test
