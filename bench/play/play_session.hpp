#pragma once
// One seeded run of the simulated game, played in this process on the test clock by Brakken (the
// launcher's worker: menus, agent, return to the title) or by a baseline that holds keys through
// the same desktop. What the run came to is read from the game's own events, not from what
// Brakken believes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>

#include "sim/game.hpp"

namespace brakken::sim {
class SimPlatform;
}

namespace brakken::play {

enum class Player {
    Brakken,      // the real worker and agent
    RandomBuild,  // the random mover's walk, with Brakken's own level-up, chest and inventory handling
    Random,       // holds one of the eight directions, a new one every second of run time
    Circle,       // turns through the eight directions, one second of run time each
    Still,        // holds nothing
};

// Every player, in the order of the table.
const std::vector<Player>& all_players();
// "Brakken", "random-build", "random", "circle", "still": the names of --players and the table.
const char* player_name(Player player);
std::optional<Player> player_named(std::string_view name);

struct PlayConfig {
    std::uint64_t seed = 1;
    Player player = Player::Brakken;
    double stage_seconds = 300.0;  // the shortened stage
    std::optional<int> revives{};  // revives of every run; absent: the game's own default
    std::string character = "포";
    std::string stage = "화려한 도서관";
    // Game seconds after which the session is stopped whatever happens (a run stuck on a screen
    // nobody answers must not hang the table); absent: twice the stage and five minutes, room
    // for the pause-screen reads and pop-ups, during which the run's clock stands still.
    std::optional<double> give_up_after{};
    // Run seconds after which the session is stopped, for a fixed length of play whatever the
    // game does at the stage's end; absent: the run plays to its end.
    std::optional<double> stop_at_run_time{};
    // Called after every step of the run, the first time as soon as the run has started and
    // before the player has looked at it, to put the run into a later state (a scenario); absent:
    // the run goes as the game plays it.
    std::function<void(sim::Game&)> arrange_run{};
};


// One moment of the run a person would want to see: a level-up with its choice, a chest, a death.
struct Moment {
    double run_time = 0.0;
    std::string kind;     // "levelup", "chest", "death"
    std::string caption;  // UTF-8, may hold Korean item names
    cv::Mat picture;      // the whole frame at that moment
    // Level-ups only: the options offered, top to bottom, the one picked (absent when none was),
    // and the option boxes at full size, where their texts can be read.
    std::vector<std::string> options;
    std::optional<std::string> picked;
    cv::Mat boxes;
};

// Where a level-up's option boxes (Moment::boxes) were cut from the frame, and where option box
// `index` (0 to 3) lies in that cut.
cv::Rect option_boxes_area();
cv::Rect option_box_in_area(int index);

struct Sample {
    double run_time = 0.0;
    double hp = 1.0;  // share of the maximum
    int level = 1;
    int kills = 0;
};

struct PlayRecord {
    std::uint64_t seed = 0;
    Player player = Player::Brakken;
    bool run_started = false;
    double survival = 0.0;  // run seconds at the end (or when the session was given up)
    int level = 1;
    int kills = 0;
    int chests = 0;
    int boss_chests = 0;     // chests the game says a boss dropped (its "boss" field)
    int evolutions = 0;
    std::optional<double> first_evolution;  // run seconds of the first evolution
    int deaths = 0;   // every time the character fell, the run's last fall included
    int revives = 0;  // the falls it got up from
    std::optional<int> revives_given;  // the run's revives, as the game counted them at its start
    bool met_reaper = false; // the game sent its Reaper (a "reaper" event, or the run ended by it)
    bool cleared = false;
    bool ended = false;     // the game ended the run (game over or stage cleared)
    double game_time = 0.0; // game seconds the whole session took, menus included
    std::vector<Sample> samples;   // one per game second of the run
    std::vector<Moment> moments;   // only when asked for
    std::vector<std::string> worker_lines;  // the launcher pane's lines (Brakken only)
};

struct PlayWatch {
    bool keep_moments = false;
    // Called with each sample (one per game second of the run), e.g. for a progress line.
    std::function<void(const Sample&)> on_sample;
    // Called with each of the game's events, in order.
    std::function<void(const sim::GameEvent&)> on_event;
};

PlayRecord play_one(const PlayConfig& config, const PlayWatch& watch = {});

// The same on a desktop the caller made (on the clock in use), e.g. to look at it afterwards.
// The game's seed and stage length are the desktop's; `config` chooses the player.
PlayRecord play_on(sim::SimPlatform& desk, const PlayConfig& config, const PlayWatch& watch = {});

}  // namespace brakken::play
