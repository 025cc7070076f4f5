#pragma once
// The game model's insides, shared by its source files (one concern each): menus, the stage's
// ground, the battle, weapons, level-ups, chests and evolutions, arcana. Not for users of the
// model; they see sim/game.hpp.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/game.hpp"
#include "sim/rng.hpp"
#include "sim/state.hpp"

namespace brakken::sim::detail {

// The model advances in steps of this many seconds, whatever slices it is given.
inline constexpr double SUBSTEP = 1.0 / 30.0;

struct Foe {
    cv::Point2d pos{};
    EnemyKind kind = EnemyKind::Bat;
    double hp = 1.0;
    double speed = 0.0;  // world pixels per second
    double dps = 0.0;    // damage per second while touching the character
    double radius = 14.0;
    bool elite = false;  // drops a chest
    double frozen = 0.0; // seconds it stands still (hit back)
};

struct Loot {
    cv::Point2d pos{};
    GemKind kind = GemKind::Blue;
    double xp = 1.0;
    bool flying = false;  // drawn to the character by the magnet
};

struct Held {
    std::string name;
    int level = 1;
    double cooldown = 0.0;  // weapons: seconds until the next attack
    double active = 0.0;    // weapons that last a while (orbits): seconds still going
    double pulse = 0.0;     // and seconds to their next hit
};

enum class TreasurePhase { Closed, Opening, Summary };

struct Treasure {
    TreasurePhase phase = TreasurePhase::Closed;
    bool slow = false;        // opened with Escape first: the long animation, not skippable
    double remaining = 0.0;   // seconds of the opening animation left
    std::vector<std::string> items;  // what the chest gave (evolved weapons by their new name)
    int coins = 0;
};

struct Offer {
    std::string item;
    bool is_new = true;
    int level = 1;  // after the pick
    bool evo = false;
};

struct Run {
    explicit Run(std::uint64_t seed) : rng(seed) {}
    Rng rng;
    int character = 0;
    int stage = 0;
    int card = 3;
    cv::Point2d pos{};
    int facing = 1;                      // +1 right, -1 left: where the whip strikes
    cv::Point2d heading{1, 0};           // last walking direction: where knives fly
    double hp = 100.0;
    double max_hp = 100.0;
    double xp = 0.0;
    int level = 1;
    int kills = 0;
    int gold = 0;
    double seconds = 0.0;
    int revives_left = 1;
    int deaths = 0;
    double invulnerable = 0.0;
    std::vector<Held> weapons;
    std::vector<Held> passives;
    std::vector<int> arcana;             // cards held (0..21), the starting one first
    std::vector<Foe> foes;
    std::vector<Loot> gems;
    std::vector<cv::Point2d> chests;
    std::vector<cv::Point2d> arcana_chests;
    std::vector<cv::Point2d> food;
    std::vector<FloorItem> items;
    std::set<std::pair<int, int>> seeded_chunks;  // chunks whose food and items are placed
    double spawn_credit = 0.0;
    double next_elite = 50.0;
    double next_arcana = 180.0;
    bool spawning = true;
    int pending_levelups = 0;
    std::vector<Offer> offers;           // the level-up pop-up's options
    std::set<std::string> banished;
    int rerolls = 1;
    int skips = 1;
    int banishes = 1;
    bool banish_armed = false;           // the next option clicked is banished
    Treasure treasure;
    std::array<int, 4> arcana_offer{};
    std::optional<int> arcana_selected;
    int arcana_rerolls = 1;
    int zoom = 6;
    double orbit_clock = 0.0;
    std::optional<std::string> end_cause;
};

struct Pointer {
    cv::Point pos{};
    bool down = false;
    cv::Point down_at{};
    double down_time = 0.0;
    bool down_focused = false;
};

struct Menus {
    int char_selected = 0;
    bool char_confirmed = true;
    int char_scroll = 0;
    int stage_selected = 0;
    int stage_scroll = 0;
    bool stage_lit = false;
    int card_selected = 3;
};

}  // namespace brakken::sim::detail

namespace brakken::sim {

struct Game::Impl {
    explicit Impl(GameOptions o);

    GameOptions options;
    double time = 0.0;
    double pending = 0.0;  // seconds given to step() not yet simulated
    std::int64_t substeps = 0;  // simulated so far; their count, not a sum, so slicing cannot shift it
    double sim_time() const { return static_cast<double>(substeps) * detail::SUBSTEP; }
    bool focused = false;
    std::set<std::string> keys;  // held keys the game took
    detail::Pointer pointer;
    Screen screen = Screen::Title;
    double black_until = -1.0;   // a screen change's black frames last until then
    detail::Menus menus;
    int last_character = 0;
    int last_stage = 0;
    int last_card = 3;
    int runs_started = 0;
    std::optional<detail::Run> run;
    std::vector<GameEvent> events;
    std::uint64_t version = 1;
    mutable State view;
    mutable std::uint64_t view_version = 0;

    // --- game.cpp ---
    void emit(std::string kind, std::vector<std::pair<std::string, std::string>> fields = {});
    void go_to(Screen next);
    void note_input(const std::string& input, bool taken, const std::string& reason = {});
    void tick(double dt);
    void build_view() const;
    bool in_transition() const { return time < black_until; }
    // A run is on from the starting arcana's acquire until its results show.
    bool in_run() const;
    // The run being arranged by a test; throws std::logic_error outside a run.
    detail::Run& live();

    // --- game_menus.cpp: what each screen does with a held click, a key or the wheel ---
    void on_click(cv::Point at, double hold, const std::string& described);
    void on_key(const std::string& key);
    void on_wheel(int notches);
    bool menu_click(cv::Point at);
    // Selections a menu screen opens with: the remembered ones, the lists where they open.
    void enter_menu(Screen s);
    void start_run();

    // --- game_battle.cpp ---
    void battle_tick(double dt);
    void walk(double dt);
    void place_arcana_chest();
    void spawn(double dt);
    void move_foes(double dt);
    void hurt(double dt);
    void collect(double dt);
    void sweep_dead();
    void die();
    void revive();
    void open_next_popup();

    // --- game_weapons.cpp ---
    void attack(double dt);

    // --- game_levelup.cpp ---
    void gain_xp(double xp);
    void draw_offers();
    void take_offer(std::size_t index);
    bool levelup_click(cv::Point at);

    // --- game_chests.cpp ---
    void open_chest(bool slow);
    void treasure_tick(double dt);
    void close_treasure();
    void treasure_key(const std::string& key);
    bool treasure_click(cv::Point at);

    // --- game_arcana.cpp ---
    void offer_arcana();
    bool arcana_click(cv::Point at);
};

namespace detail {

// --- game_world.cpp: the stage's ground ---
inline constexpr int CHUNK = 640;
std::vector<Obstacle> chunk_obstacles(std::uint64_t seed, int stage, int cx, int cy);
// Obstacles whose rectangles come within `margin` of the box around `center`.
std::vector<Obstacle> obstacles_near(std::uint64_t seed, int stage, cv::Point2d center, cv::Size2d half);
// Whether a point lies between the stage's outer walls (with some room to spare).
bool inside_stage(int stage, cv::Point2d p);
// Whether the character's feet at `pos` stand free of walls and furniture.
bool walkable(std::uint64_t seed, int stage, cv::Point2d pos);
// Food and floor items of a chunk, placed the first time the character comes near it.
void seed_chunk_pickups(Run& run, std::uint64_t seed, int cx, int cy);

// --- game_weapons.cpp ---
// The weapon a character starts with.
std::string_view starting_weapon(int character);

// --- game_chests.cpp ---
struct Evolution {
    std::string_view weapon;
    std::vector<std::string_view> needs;  // passives, or a second weapon for a union
    bool needs_max = false;               // the passives must be at their maximum level too
    std::string_view result;
    bool joins = false;                   // a union: the second weapon is used up
};
const std::vector<Evolution>& evolutions();
// The evolution an option's item would complete with what is held ("evo:" on the pop-up).
bool completes_evolution(const Run& run, std::string_view item);
int max_level(std::string_view item);
const Held* find_held(const Run& run, std::string_view name);
Held* find_held(Run& run, std::string_view name);
// Adds a level to a held item or takes a new one into its slot list.
void add_item(Run& run, std::string_view name);
double passive_level(const Run& run, std::string_view name);

// --- game_arcana.cpp ---
// Weapons whose attacks a card improves (base weapons; their evolved forms count too).
std::vector<std::string_view> arcana_weapons(int card);

}  // namespace detail

}  // namespace brakken::sim
