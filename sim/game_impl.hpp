#pragma once
// The game model's insides, shared by its source files (one concern each): menus, the stage's
// ground, the battle, weapons, level-ups, chests and evolutions, arcana. Not for users of the
// model; they see sim/game.hpp.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/game.hpp"
#include "sim/rng.hpp"
#include "sim/rules.hpp"
#include "sim/state.hpp"

namespace brakken::sim::detail {

// The model advances in steps of this many seconds, whatever slices it is given.
inline constexpr double SUBSTEP = 1.0 / 30.0;

struct Foe {
    cv::Point2d pos{};
    const EnemyRule* rule = nullptr;  // none for the Reaper
    EnemyKind kind = EnemyKind::Bat;
    double scale = 1.0;
    double hp = 1.0;
    double speed = 0.0;      // world pixels per second
    double power = 0.0;      // damage of one hit on the character, before armor
    double radius = 14.0;
    double knockback = 1.0;  // share of a hit's push it takes
    double xp = 1.0;
    bool boss = false;       // a boss of the wave table
    bool chest = false;      // drops a treasure chest
    bool arcana = false;     // drops an arcana chest
    bool reaper = false;
    double frozen = 0.0;     // seconds it stands still (hit back, frozen)
    double hit_clock = 0.0;  // seconds before it may hit the character again
    double flash = 0.0;      // seconds it is still drawn as just hit
    bool facing_left = false;
    // Per weapon slot: the run time before which that weapon's aura or orbit may not hit it again.
    std::array<float, 6> hit_until{};
};

struct Loot {
    cv::Point2d pos{};
    GemKind kind = GemKind::Blue;
    double xp = 1.0;
    bool flying = false;  // drawn to the character by the magnet
};

struct ChestDrop {
    cv::Point2d pos{};
    bool boss = false;  // dropped by a boss: the only chest that may evolve (from the rules' minute)
};

struct CoinDrop {
    cv::Point2d pos{};
    double value = 1.0;
    bool bag = false;
};

struct Held {
    std::string name;
    int level = 1;
    double cooldown = 0.0;  // weapons: seconds until the next attack
    double active = 0.0;    // weapons that last a while (orbits): seconds still going
    double pulse = 0.0;     // orbit angle, radians
    // Weapons: the rule and its numbers at this level with the character's stats applied.
    const WeaponRule* rule = nullptr;
    WeaponStats stats{};
    EffectStyle style = EffectStyle::Generic;
};

// A weapon's attack as it is drawn, with how long it has shown.
struct Effect {
    WeaponEffect look;
    double age = 0.0;
    double life = 0.3;
};

struct Number {
    cv::Point2d pos{};
    int value = 0;
    double age = 0.0;
};

enum class TreasurePhase { Closed, Opening, Summary };

struct Treasure {
    TreasurePhase phase = TreasurePhase::Closed;
    bool slow = false;        // opened with Escape first: the long animation, not skippable
    bool boss = false;        // the chest a boss dropped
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

// The enemies near the character by cell, rebuilt from reused buffers whenever they have moved,
// so that "who is near this point" costs a few cells, not every enemy.
class FoeGrid {
public:
    void build(const std::vector<Foe>& foes, cv::Point2d center);
    // Calls f(index) for every enemy whose cell meets the box; the caller tests the exact shape.
    template <class F>
    void for_each_in(cv::Rect2d box, F&& f) const {
        const int x0 = cell_x(box.x), x1 = cell_x(box.x + box.width);
        const int y0 = cell_y(box.y), y1 = cell_y(box.y + box.height);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(y * SIDE + x);
                for (int k = start_[c]; k < start_[c + 1]; ++k) f(static_cast<std::size_t>(order_[static_cast<std::size_t>(k)]));
            }
        }
    }
    template <class F>
    void for_each_near(cv::Point2d p, double reach, F&& f) const {
        for_each_in(cv::Rect2d(p.x - reach, p.y - reach, 2 * reach, 2 * reach), f);
    }

private:
    static constexpr int SIDE = 80;         // cells a side
    static constexpr double CELL = 48.0;    // pixels; the grid covers 3840 px around the character
    int cell_x(double x) const { return std::clamp(static_cast<int>(std::floor((x - origin_.x) / CELL)), 0, SIDE - 1); }
    int cell_y(double y) const { return std::clamp(static_cast<int>(std::floor((y - origin_.y) / CELL)), 0, SIDE - 1); }
    cv::Point2d origin_{};
    std::vector<int> start_ = std::vector<int>(SIDE * SIDE + 1, 0);
    std::vector<int> order_;
    std::vector<int> cell_of_;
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
    bool moving = false;
    double hp = 100.0;
    double max_hp = 100.0;
    double xp = 0.0;
    int level = 1;
    int kills = 0;
    int evolutions = 0;
    int chests_opened = 0;
    int gold = 0;
    double coin_share = 0.0;             // gold not yet whole
    double seconds = 0.0;
    double stage_seconds = 1800.0;       // the stage's end, when the Reaper comes
    int revives_left = 0;
    int own_revivals = 0;                // revivals the character's own bonuses have given so far
    bool fixed_revivals = false;         // an override fixed the count: the character's bonuses add none
    int deaths = 0;
    double invulnerable = 0.0;
    StatBlock stats{};                   // the character's bonuses, its level's and its passives'
    std::vector<Held> weapons;
    std::vector<Held> passives;
    std::vector<int> arcana;             // cards held (0..21), the starting one first
    std::vector<Foe> foes;
    std::vector<Loot> gems;
    std::vector<ChestDrop> chests;
    std::vector<cv::Point2d> arcana_chests;
    std::vector<cv::Point2d> food;
    std::vector<CoinDrop> coins;
    std::vector<cv::Point2d> lights;     // braziers standing
    std::vector<FloorItem> items;
    std::vector<Effect> effects;
    std::vector<Number> numbers;
    std::set<std::pair<int, int>> seeded_chunks;  // chunks whose food, items and braziers are placed
    double next_wave_tick = 0.0;         // run second of the next spawn tick
    std::size_t bosses_done = 0;         // bosses of the stage's list already come
    double next_reaper = -1.0;           // run second of the next Reaper; below 0 before the stage's end
    int reapers = 0;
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
    std::optional<std::string> end_cause;
    // Reused from tick to tick.
    FoeGrid grid;
    std::vector<std::size_t> scratch;
    std::vector<std::pair<double, std::size_t>> ranked;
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
    void spawn(double dt);
    void spawn_foe(const EnemyRule& rule, bool boss, bool chest, bool arcana, std::optional<cv::Point2d> at = std::nullopt);
    void stage_end_tick();
    void move_foes(double dt);
    void hurt(double dt);
    void collect(double dt);
    void sweep_dead();
    void die();
    void revive();
    void open_next_popup();
    void age_effects(double dt);

    // --- game_weapons.cpp ---
    void attack(double dt);
    // A hit on an enemy: damage, its number, its flash and its push.
    void strike(detail::Foe& f, double damage, double push);
    void show(const WeaponEffect& look, double life);
    void break_lights(cv::Point2d at, double reach);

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
// Food, floor items and braziers of a chunk, placed the first time the character comes near it.
void seed_chunk_pickups(Run& run, std::uint64_t seed, int cx, int cy);

// --- game_levelup.cpp ---
// Recomputes the character's stats (its bonuses, its level's, its passives') and every held
// weapon's numbers; called whenever the inventory or the level changes.
void refresh_stats(Run& run);

// --- game_weapons.cpp ---
// How a weapon's attacks look (an evolved weapon looks like its base weapon, bigger).
EffectStyle style_of(const std::string& weapon);

// --- game_chests.cpp ---
// The recipe an option's item would complete with what is held ("evo:" on the pop-up).
bool completes_evolution(const Run& run, std::string_view item);
int max_level(std::string_view item);
const Held* find_held(const Run& run, std::string_view name);
Held* find_held(Run& run, std::string_view name);
// Adds a level to a held item or takes a new one into its slot list.
void add_item(Run& run, std::string_view name);
double passive_level(const Run& run, std::string_view name);
// Whether the recipe's weapon is at its maximum and its needs are held (at their maximum too where asked).
bool recipe_ready(const Run& run, const Recipe& recipe);

// --- game_arcana.cpp ---
// Weapons whose attacks a card improves (base weapons; their evolved forms count too).
std::vector<std::string_view> arcana_weapons(int card);

}  // namespace detail

}  // namespace brakken::sim
