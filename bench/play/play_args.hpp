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
    std::string command;  // "table" or "demo"
    std::filesystem::path out;
    int seeds = 10;
    std::uint64_t first_seed = 1;
    double stage_seconds = 300.0;
    std::vector<Player> players{Player::Brakken, Player::Random, Player::Still};
    std::optional<std::string> error;  // one line, no newline
};

// `args` without the program's name.
PlayArgs parse_play_args(const std::vector<std::string>& args);

}  // namespace brakken::play
