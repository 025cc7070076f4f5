// The game is hard enough that steering matters: standing still dies early, walking lasts
// longer. The Inlaid Library, whose wave table is the game's: its first wave of 50 closes in
// from both sides within seconds.
#include <algorithm>
#include <iostream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "sim/game_autoplay.hpp"

namespace brakken::sim_test {
namespace {

double survival(std::uint64_t seed, sim::Walk walk) {
    sim::Game game({.seed = seed, .start_running = true, .character = 0, .stage = 0});
    return sim::autoplay_run(game, walk, 600.0);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST(GameDifficulty, StandingStillDiesWithinTwoMinutesAndWalkingInCirclesNoSooner) {
    std::vector<double> still, circles;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        still.push_back(survival(seed, sim::Walk::Still));
        circles.push_back(survival(seed, sim::Walk::Circles));
        std::cout << fmt::format("seed {}: still {:.1f} s, circles {:.1f} s\n", seed, still.back(), circles.back());
    }
    EXPECT_GE(std::count_if(still.begin(), still.end(), [](double s) { return s < 120.0; }), 4);
    EXPECT_GE(median(circles), median(still));
}

}  // namespace
}  // namespace brakken::sim_test
