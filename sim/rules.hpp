#pragma once
// The game's rules as the simulator plays them: characters, weapons and passives by level,
// enemies, each stage's waves and bosses, the level curve, damage, chests and evolutions, food,
// revives and the Reaper. They are data (sim_rules/*.yaml in the data folder, each number with
// its public source or marked an estimate); this is their checked, loaded form.
//
//   const sim::Rules& r = sim::rules();           // loaded and checked once; throws RulesError
//   const sim::StageRule& library = r.stages[0];
//   double need = r.level_curve.experience_needed(20);   // 795

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/state.hpp"

namespace brakken::sim {

// One line per bad file, each naming the file and what is wrong with it.
class RulesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The character's measures that items, characters and levels raise. Shares are fractions
// (might 0.1 = +10% damage; cooldown 0.08 = 8% shorter); armor, amount, revival and recovery
// are plain numbers.
enum class Stat {
    Might, Cooldown, Area, Speed, Duration, Amount, Armor, MaxHp, Recovery, Magnet,
    Luck, Growth, Greed, Curse, MoveSpeed, Revival,
};
inline constexpr std::size_t STAT_COUNT = 16;
using StatBlock = std::array<double, STAT_COUNT>;
inline double& at(StatBlock& s, Stat k) { return s[static_cast<std::size_t>(k)]; }
inline double at(const StatBlock& s, Stat k) { return s[static_cast<std::size_t>(k)]; }
std::optional<Stat> stat_named(const std::string& name);

struct LevelBonus {
    Stat stat = Stat::Might;
    int every = 10;     // levels
    double step = 0.0;  // gained each `every` levels
    double max = 0.0;
};

struct CharacterRule {
    std::string name;       // Korean, as the launcher shows it
    std::string english;
    std::string weapon;     // starting weapon (catalogue name)
    double max_hp = 100.0;
    StatBlock bonus{};
    std::vector<LevelBonus> every_levels;
};

// How a weapon strikes in the simulator (its own simplification of each weapon).
enum class Pattern { Lash, Column, Nearest, Random, Line, Arc, Aura, Orbit, Clear };

// A weapon's numbers at one level, or the change one level brings.
struct WeaponStats {
    double damage = 0, cooldown = 0, amount = 0, pierce = 0, area = 0, speed = 0, duration = 0;
    double reach = 0, width = 0, hit_delay = 0, chance = 0;
    WeaponStats& operator+=(const WeaponStats& o);
};

struct WeaponRule {
    std::string name;
    std::string english;
    Pattern pattern = Pattern::Nearest;
    WeaponStats base;                 // level 1 (area and speed start at 1)
    std::vector<WeaponStats> levels;  // the change at levels 2, 3, ...
    std::string evolved_from;         // evolved weapons: the weapon they replace; empty otherwise
    // Base plus the changes up to `level` (clamped to the table).
    WeaponStats at_level(int level) const;
};

struct PassiveRule {
    std::string name;
    std::string english;
    Stat stat = Stat::Might;
    double per_level = 0.0;
};

struct EnemyRule {
    std::string id;
    EnemyKind look = EnemyKind::Bat;
    double scale = 1.0;
    double hp = 1, power = 1, speed = 100, knockback = 1, xp = 1, radius = 14;
};

struct WaveRule {
    int minute = 0;
    std::vector<const EnemyRule*> enemies;
    int minimum = 0;
    double interval = 1.0;
};

struct BossRule {
    int minute = 0;
    const EnemyRule* enemy = nullptr;
    bool chest = false;   // drops a treasure chest
    bool arcana = false;  // drops an arcana chest
};

enum class Edge { Left, Right, Top, Bottom };
enum class LayoutKind { Open, Hall, Shaft };

struct StageItemRule {
    std::string name;
    cv::Point2d at{};
};

struct StagePickupRule {
    double xp = 0;
    cv::Point2d at{};
};

struct StageRule {
    std::string name;
    std::string english;
    double minutes = 30;
    std::vector<Edge> edges;
    LayoutKind layout = LayoutKind::Open;
    double half = 0;  // half the hall's height or the shaft's width, pixels
    double wall = 80;
    std::vector<StageItemRule> items;
    std::vector<StagePickupRule> pickups;
    std::vector<WaveRule> waves;  // one per minute from 0, in order
    std::vector<BossRule> bosses;
    // The wave of a run second (the last one once the table ends).
    const WaveRule& wave_at(double seconds) const;
};

struct LevelCurve {
    double first = 5;
    struct Step {
        int up_to_level;
        double add;
    };
    std::vector<Step> steps;
    std::map<int, double> extra;
    std::vector<int> double_growth_at;
    // Experience to go from `level` to the next.
    double experience_needed(int level) const;
    bool double_growth(int level) const;
};

struct ChestCount {
    int count = 1;
    double chance = 0, per_luck = 0;
};

struct LightDrop {
    std::string item;  // "coin", "big_coin", "chicken", "gem"
    double chance = 0;
};

struct GemRule {
    GemKind kind = GemKind::Blue;
    double below = 0;
};

struct Recipe {
    std::string weapon;
    std::vector<std::string> needs;  // passives, or for a union the second weapon
    bool needs_max = false;          // the needs must be at their maximum level too
    std::string result;
    bool joins = false;              // a union: the second weapon is used up
};

struct Rules {
    std::vector<CharacterRule> characters;  // the launcher's order
    std::map<std::string, WeaponRule> weapons;  // base and evolved, by catalogue name
    std::map<std::string, PassiveRule> passives;
    std::map<std::string, EnemyRule> enemies;
    std::vector<StageRule> stages;  // the launcher's order
    std::vector<Recipe> recipes;    // from recipe_db.yaml, then the unions

    LevelCurve level_curve;
    int levelup_options = 3;
    double fourth_option_chance = 0.1;
    double invulnerable_after_pick = 1.0;
    double armor_per_point = 1, minimum_hit = 1, contact_interval = 0.5;
    std::vector<ChestCount> chest_counts;
    int chest_coins_min = 10, chest_coins_max = 50;
    int evolution_from_minute = 10;
    bool evolution_boss_chest_only = true;
    std::vector<std::string> evolution_exceptions;  // stage names
    double chicken_heal = 30;
    int default_revives = 0;
    double revive_heal = 1.0, revive_invulnerable = 2.0;
    double reaper_every = 60, reaper_hp = 655350, reaper_power = 65535, reaper_speed = 600;
    int enemy_cap = 300;
    double spawn_margin = 70;
    double damage_spread = 5, damage_life = 0.6;
    std::vector<GemRule> gems;
    double base_max_hp = 100, base_move_speed = 150, base_magnet = 60, pickup_radius = 30, character_radius = 14;
    double light_per_chunk = 0.35, light_hp = 10, light_coin = 1, light_big_coin = 10;
    std::vector<LightDrop> light_drops;

    const WeaponRule* weapon(const std::string& name) const;
    const PassiveRule* passive(const std::string& name) const;
    const CharacterRule& character(int index) const;  // clamped
    const StageRule& stage(int index) const;          // clamped
    GemKind gem_for(double xp) const;
};

// The rules in the data folder's sim_rules/ (and its recipe_db.yaml), loaded and checked on
// first use. Throws RulesError, one line per bad file; a later call throws the same again.
const Rules& rules();
// The same from a given folder of rule files and recipe database, for tests.
Rules load_rules(const std::filesystem::path& folder, const std::filesystem::path& recipe_db);

}  // namespace brakken::sim
