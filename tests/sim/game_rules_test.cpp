// The model plays by its rules: per-character HP, contact hits less armor, the waves from the
// stage's edges.
#include <algorithm>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "sim/game_driver.hpp"

namespace brakken::sim_test {
namespace {

TEST(GameRules, EachCharacterStartsWithItsOwnMaxHpAndRevivals) {
    struct Case {
        int character;
        std::optional<int> revives;  // the override, absent for the rules' own
        double max_hp;
        int revives_left;
    };
    // Antonio; Poe Ratcho (70 HP); Suor Clerici (130); Krochi (his own revival, unless an
    // override fixes the count).
    for (const Case c : {Case{0, {}, 100, 0}, Case{7, {}, 70, 0}, Case{8, {}, 130, 0}, Case{10, {}, 100, 1},
                         Case{10, 0, 100, 0}, Case{0, 2, 100, 2}}) {
        SCOPED_TRACE(c.character);
        Driver d({.seed = 3, .revives = c.revives, .start_running = true, .character = c.character, .stage = 0});
        EXPECT_EQ(d.game.status().max_hp, c.max_hp);
        EXPECT_EQ(d.game.status().hp, c.max_hp);
        EXPECT_EQ(d.game.status().revives_left, c.revives_left);
    }
}

TEST(GameRules, ATouchingEnemyHitsOnceASecondForItsPowerLessArmorAtLeastOne) {
    struct Case {
        int armor;
        double hp_after_three_hits;
    };
    // A dust elemental (power 5) closing in from behind a character whose whip strikes ahead.
    for (const Case c : {Case{0, 85}, Case{3, 94}, Case{5, 97}}) {
        SCOPED_TRACE(c.armor);
        Driver d({.seed = 3, .start_running = true, .character = 0, .stage = 0});
        d.game.set_spawning(false);
        d.hold({"left"}, 0.1);  // facing left
        if (c.armor > 0) d.game.give_item("방어력", c.armor);
        d.game.add_enemy("dust_elemental", {40, 0});
        d.wait(2.5);
        EXPECT_NEAR(d.game.status().hp, c.hp_after_three_hits, 1e-9);
    }
    Driver d({.seed = 3, .start_running = true, .character = 0, .stage = 0});
    EXPECT_THROW(d.game.add_enemy("vampire", {0, 0}), std::invalid_argument);
}

TEST(GameRules, TheWhipStrikesAtItsTablesCooldownLessTheEmptyTomesShare) {
    struct Case {
        int tome_level;
        int strikes;  // in 6 s, the first at 0.5 s
    };
    // The Whip's 1.35 s: 0.5, 1.85, 3.2, 4.55, 5.9. With the Tome at 5 (-40%), 0.81 s: seven.
    for (const Case c : {Case{0, 5}, Case{5, 7}}) {
        SCOPED_TRACE(c.tome_level);
        Driver d({.seed = 3, .start_running = true, .character = 0, .stage = 0});
        d.game.set_spawning(false);
        if (c.tome_level > 0) d.game.give_item("빈책", c.tome_level);
        int strikes = 0;
        bool showing = false;
        for (int tick = 0; tick < 120; ++tick) {
            d.wait(0.05);
            const auto& fx = d.game.state().world.effects;
            const bool slash = std::any_of(fx.begin(), fx.end(), [](const sim::WeaponEffect& e) { return e.shape == sim::EffectShape::Slash; });
            strikes += slash && !showing;
            showing = slash;
        }
        EXPECT_EQ(strikes, c.strikes);
    }
}

TEST(GameRules, TheFirstWaveComesFromTheStagesEdgesOnly) {
    struct Case {
        int stage;
        bool sides, ends;  // left and right; top and bottom
    };
    for (const Case c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, true}}) {
        SCOPED_TRACE(c.stage);
        Driver d({.seed = 4, .start_running = true, .character = 0, .stage = c.stage});
        d.wait(0.6);  // they have walked into sight, not far yet
        ASSERT_EQ(d.game.status().enemies, 50) << "the first wave's minimum, at once";
        const auto& enemies = d.game.state().world.enemies;
        ASSERT_GE(enemies.size(), 45u) << "nearly all in sight (a few shouldered aside out of it)";
        int from_sides = 0, from_ends = 0;
        for (const auto& e : enemies) {
            const cv::Point2d p = e.pos - d.game.status().position;
            const bool side = std::abs(p.x) >= 790;
            const bool end = std::abs(p.y) >= 440;
            EXPECT_TRUE(side || end) << "at " << p;
            from_sides += side;
            from_ends += end && !side;
        }
        EXPECT_EQ(from_sides > 0, c.sides);
        EXPECT_EQ(from_ends > 0, c.ends);
    }
}

}  // namespace
}  // namespace brakken::sim_test
