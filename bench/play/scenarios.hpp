#pragma once
// Late-game starts: a run moved to a minute of the stage with the inventory and level a run has
// there, so that Brakken's late decisions (an evolution from a boss chest, full weapon slots,
// level-ups with nothing left to offer but food and gold, the Reaper) are played for real. Each
// start only sets the run's state through the game's own arranging calls; the rules stay as
// they are.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "play/play_session.hpp"

namespace brakken::play {

// An item's level that the game clamps to the item's maximum.
inline constexpr int AT_MAX = 99;

struct Scenario {
    std::string name;
    std::string why;      // why this state is one a run has at this minute
    double start = 0.0;   // run seconds the run is moved to
    int level = 1;
    std::vector<std::pair<std::string, int>> items;  // weapons and passives with their levels
    std::optional<cv::Point2d> boss_chest{};  // a boss's chest on the floor, at this offset from the character
    int levelups = 0;     // experience for this many level-ups at the scenario's level, given
    double levelups_after = 3.0;  // run seconds after the start (once Brakken has read the inventory)
    double play = 60.0;   // run seconds played from the start before the session stops
};

// Every scenario, by name: "evolution", "full-slots", "all-max", "reaper".
const std::vector<Scenario>& scenarios();
const Scenario* scenario_named(std::string_view name);
// "evolution, full-slots, ..." for messages.
std::string scenario_names();

// Puts the running game into the scenario's state (the experience for its level-ups comes later).
void arrange(sim::Game& game, const Scenario& scenario);
// The experience for the scenario's level-ups.
void give_levelups(sim::Game& game, const Scenario& scenario);

// Brakken on the whole stage (its Reaper at 30:00), the run put into the scenario's state as it
// starts and stopped `play` run seconds later.
PlayConfig scenario_config(const Scenario& scenario, std::uint64_t seed);

}  // namespace brakken::play
