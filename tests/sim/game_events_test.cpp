// The game's list of events over a long session: bounded when nobody takes it, complete for a
// reader that takes it as it goes.

#include <gtest/gtest.h>

#include "sim/game_driver.hpp"

namespace brakken {
namespace {

// Each tap of an arrow is two events (key_down, key_up), with no game time needed.
void tap_left(sim::Game& game, int times) {
    for (int i = 0; i < times; ++i) {
        game.key_down("left");
        game.key_up("left");
    }
}

TEST(GameEvents, UntakenListStaysBoundedAndKeepsTheLatest) {
    sim::Game game(sim_test::quiet_run());
    game.set_focus(true);
    tap_left(game, 100000);
    EXPECT_LE(game.events().size(), 50000u);
    EXPECT_GE(game.events().size(), 25000u);
    ASSERT_EQ(game.events().back().kind, "input");
    EXPECT_EQ(game.events().back().field("input"), "key_up left");
    game.take_events();
    EXPECT_TRUE(game.events().empty());
}

TEST(GameEvents, ReaderThatTakesAsItGoesSeesEveryEvent) {
    sim::Game game(sim_test::quiet_run());
    game.set_focus(true);
    game.take_events();
    std::size_t inputs = 0;
    for (int round = 0; round < 100; ++round) {
        tap_left(game, 1000);
        for (const sim::GameEvent& e : game.take_events()) inputs += e.kind == "input" ? 1 : 0;
    }
    EXPECT_EQ(inputs, 200000u);
}

}  // namespace
}  // namespace brakken
