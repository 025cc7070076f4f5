#pragma once
// The simulated game itself: its menus, a run with waves of enemies, weapons that fire by
// themselves, gems, level-ups, chests and evolutions, food, arcana, the pause screen with its
// map, revives, the final game over and the stage's end. It is advanced by `step` and fed the
// input its window receives; `state()` is what `render` draws at that moment.
//
//   sim::Game game({.seed = 7, .stage_seconds = 600});   // a 10-minute stage; the rules' 30 without it
//   game.set_focus(true);
//   game.key_down("space");                 // title -> character select
//   game.step(0.5);
//   game.mouse_move(1315, 838);             // client coordinates
//   game.mouse_down(); game.step(0.15); game.mouse_up();   // a held click
//   cv::Mat frame = sim::render(game.state());
//   for (const sim::GameEvent& e : game.take_events()) ...
//
// The same options and the same input at the same game times give the same states, byte for
// byte: the model advances in fixed sub-steps whatever slices `step` is given, and all chance
// comes from the seed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "sim/state.hpp"

namespace brakken::sim {

struct GameOptions {
    std::uint64_t seed = 1;
    double noise = 0.0;             // on-screen noise (particles, damage numbers); 0 draws none, 1 is typical
    // Overrides of the rules (sim_rules/*.yaml) for quick runs; absent, the game's own: the
    // stage's length (30 minutes), after which the Reaper comes, and no revive but those a
    // character's own bonus gives (Krochi's). `revives` fixes the count for every character.
    std::optional<double> stage_seconds{};
    std::optional<int> revives{};
    bool start_running = false;     // begin in a run (with the character and stage below), not at the title
    int character = 0;              // remembered character: index into CHARACTER_NAMES
    int stage = 0;                  // remembered stage: index into STAGE_NAMES
    int arcana_card = 3;            // remembered starting arcana card, 0..21
    int owned_arcana = 12;          // cards unlocked on the starting arcana grid
    double min_hold = 0.03;         // seconds a menu button must be held down; a shorter click is lost
    bool stage_start_focus_first = true;  // the stage screen's start button takes a first click as focus only
    double transition = 0.2;        // seconds of black after a menu screen changes; input meanwhile is lost
};

// One thing that happened, for logs and the window's event file. `fields` are kind-specific
// and always in the same order:
//   "screen"     from, to                          a change of screen
//   "input"      input, taken[, reason]            a key, click or wheel turn the game received
//                                                  ("key_down space", "click 799,285 hold 0.150", "wheel +1");
//                                                  taken "yes" or "no" with the reason it was lost
//   "run_start"  character, stage, card
//   "levelup"    level, options                    the pop-up opened; options "채찍,빈책,단검"
//   "pick"       item, level, new                  an option taken ("new" is "yes" or "no")
//   "chest"      items, coins, boss                a chest opened; items "채찍,피눈물"; boss "yes" for a boss's chest
//   "evolution"  from, to
//   "boss"       enemy, chest                      a boss of the wave table came; chest "yes" if it carries one
//   "arcana"     card                              an arcana card acquired (number 1..22)
//   "food"       hp                                food eaten; hp share afterwards
//   "item"       item                              an item picked up from the floor
//   "death"      revives_left[, by]                by "reaper" when the Reaper dealt the blow
//   "revive"
//   "reaper"     count                             the stage's time is up: the enemies vanish and a Reaper comes (one more a minute)
//   "run_end"    cause, seconds, level, kills      cause "game_over", or "cleared" when the run outlived the stage's time
struct GameEvent {
    double time = 0.0;      // seconds of game time since the game was made
    double run_time = 0.0;  // seconds into the current run; 0 outside a run
    std::string kind;
    std::vector<std::pair<std::string, std::string>> fields;
    // The value of a field, "" when absent.
    std::string field(std::string_view key) const;
};

// What a run stands at, for tests, the window's status line and figures.
struct RunStatus {
    bool in_run = false;       // from the starting arcana's acquire to the results screen
    double seconds = 0.0;      // run time (stands still on pauses, pop-ups and menus)
    double hp = 0.0;           // hit points
    double max_hp = 0.0;
    int level = 1;
    int kills = 0;
    int revives_left = 0;
    int deaths = 0;
    int enemies = 0;           // alive now
    int evolutions = 0;        // weapons evolved this run
    int chests = 0;            // chests opened this run
    int pending_levelups = 0;  // level-up pop-ups still to show after the current one
    int map_zoom = 0;          // pause map zoom, 0..ZOOM_STEPS
    cv::Point2d position{};    // the character's world position
    std::optional<std::string> end_cause{};  // "game_over" or "cleared" once the run has ended
};

class Game {
public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(Game&&) noexcept;
    Game& operator=(Game&&) noexcept;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    const GameOptions& options() const;

    // --- input, as the game's window receives it --------------------------------------
    // Keys by the platform's names: "space", "escape", "enter", "up", "down", "left", "right";
    // the game ignores other keys. Without the focus the game takes no input; a key let go
    // meanwhile still counts as let go.
    void key_down(std::string_view key);
    void key_up(std::string_view key);
    void mouse_move(int x, int y);  // client coordinates
    void mouse_down();
    void mouse_up();
    void wheel(int notches);        // positive scrolls up
    void set_focus(bool focused);
    bool focused() const;

    // --- time ------------------------------------------------------------------------
    void step(double seconds);
    double time() const;

    // --- what is shown and what happened ---------------------------------------------
    const State& state() const;
    // Rises whenever state() may have changed, for caches of rendered frames.
    std::uint64_t version() const;
    RunStatus status() const;
    // The remembered selections: preselected on the next visit of their screens.
    int last_character() const;
    int last_stage() const;
    int last_arcana_card() const;
    // The events not yet taken, oldest first. At most the latest 50,000 are kept: when the list
    // is full its older half is dropped, so a reader that needs every event of a long session
    // takes them with take_events() as it goes.
    const std::vector<GameEvent>& events() const;
    // The events so far, handed over and forgotten.
    std::vector<GameEvent> take_events();

    // --- arranging a case (tests and the window's debug keys); only during a run --------
    // Adds the item to the inventory or sets its level; throws std::invalid_argument for an
    // unknown item name.
    void give_item(std::string_view name, int level);
    // Puts a pickup at an offset from the character. A chest is a boss's unless `boss` is false.
    void drop_chest(cv::Point2d offset, bool boss = true);
    void drop_arcana_chest(cv::Point2d offset);
    void drop_food(cv::Point2d offset);
    void drop_item(std::string_view name, cv::Point2d offset);
    void add_experience(double xp);
    // Sets the character's level (at least 1) with no level-up on the way, the experience bar empty.
    void set_level(int level);
    void set_hp(double share);
    void clear_enemies();
    // Puts an enemy of the rules' type (enemies.yaml) at an offset from the character; throws
    // std::invalid_argument for an unknown type.
    void add_enemy(std::string_view type, cv::Point2d offset);
    void set_spawning(bool on);
    // Moves the run's clock (the wave table, the evolution minute and the stage's end follow it).
    void set_run_seconds(double seconds);
    // Nothing hurts the character for this many seconds of the run (a crowd can gather round it).
    void set_invulnerable(double seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace brakken::sim
