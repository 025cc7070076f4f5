#pragma once
// The command line of brakken-play, read before anything is written: a wrong argument comes back
// as one line naming it, and the program stops with status 2.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "play/play_session.hpp"

namespace brakken::play {

// A table of more seeds than this would run for days; the first seed leaves room for them.
inline constexpr std::uint64_t MAX_SEEDS = 1000;
inline constexpr std::uint64_t MAX_FIRST_SEED = 1'000'000'000'000ULL;

struct PlayArgs {
    std::string command;  // "table", "demo", "session" or "scenario"
    std::string scenario; // the scenario's name
    std::filesystem::path out;
    int seeds = 20;
    std::uint64_t first_seed = 1;        // the seed of demo and session
    double stage_seconds = 0.0;          // the table's 30 minutes, the demo's 300 s unless given
    std::optional<int> revives;          // absent: the game's own default
    std::vector<Player> players = all_players();
    Player player = Player::Brakken;     // the player of a session
    int jobs = 0;                        // sessions at once; 0: one per processor core
    int threads = 0;                     // a session's own worker threads; 0: the library's default
    std::optional<std::string> error;    // one line, no newline
};

// `args` without the program's name.
PlayArgs parse_play_args(const std::vector<std::string>& args);

}  // namespace brakken::play
