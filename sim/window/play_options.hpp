#pragma once
// The flags of `brakken-sim play`. Parsing needs no display and no Qt, so a malformed flag is
// reported before any window is made.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brakken::sim {

struct PlayOptions {
    std::uint64_t seed = 1;
    double speed = 1.0;                        // game seconds per wall-clock second
    double noise = 0.0;                        // on-screen noise: 0 none, 1 typical
    std::optional<double> stage_seconds{};     // absent: the game's own length
    std::optional<int> revives{};              // absent: the game's own number
    bool start_running = false;                // begin inside a run instead of at the title
    // At this run time of the first run, the character gets the experience of one level-up at once,
    // as from a gem just picked: a test that must see a level-up answered gets one whatever the
    // machine's pace did to the run.
    std::optional<double> levelup_at{};
    std::optional<std::filesystem::path> events{};  // JSON lines of inputs and game events
};

struct PlayArgs {
    PlayOptions options{};
    std::optional<std::string> error{};  // one line naming the malformed flag; options unusable then
};

// `args` are the words after "play".
PlayArgs parse_play_args(const std::vector<std::string>& args);

// Reads the game's rules before any window is made. False when they cannot be used, after each
// bad file has been named on stderr on a line of its own.
bool rules_readable();

}  // namespace brakken::sim
