#pragma once
// One moment of the game, as the simulator draws it. Every screen reads the parts it needs and
// ignores the rest, so one record serves all screens and a test changes only what it cares about.
//
// Positions in `World` are world pixels at the running game's scale; the character stands at
// `World::camera` and is always drawn at the centre of the screen (800, 450).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace brakken::sim {

enum class Screen {
    Title,            // logo and start button
    CharacterSelect,  // 4 x 4 portraits, confirm button
    StageSelect,      // three stages, confirm button
    StartArcana,      // "RANDOMAZZO" card grid with the owned-card counter and the green acquire button
    Running,          // the live game
    LevelUp,          // slate pop-up with 1 to 4 option boxes over the dimmed game
    Treasure,         // slate pop-up of an opened chest
    InRunArcana,      // four arcana cards over the battle
    Pause,            // inventory, statistics and the square map view
    Revive,           // "GAME OVER" with the green revive button
    GameOver,         // "GAME OVER" with the red exit button
    Results,          // statistics of the run and the done button
    StageCleared,     // "STAGE COMPLETED" with its exit button
};

enum class EnemyKind { Bat, Skeleton, Zombie, Mummy, Imp, Flower, Elemental, Ghost, Medusa, Lion, Knight, Witch, Reaper };
inline constexpr std::size_t ENEMY_KINDS = 13;
enum class GemKind { Blue, Cyan, Red };
enum class ObstacleKind { Wall, Bookshelf, Table, Pillar };

struct Enemy {
    cv::Point2d pos{};
    EnemyKind kind = EnemyKind::Bat;
    double scale = 1.0;   // size against the ordinary sprite (bosses are drawn large)
    bool flash = false;   // just hit: drawn white for a moment
    bool facing_left = false;
};

// How a weapon's attack looks; each weapon has its own colours and shapes.
enum class EffectStyle {
    Whip, Wand, Knife, Axe, Cross, Bible, Fire, Garlic, Water, Rune, Lightning, Pentagram, Cat, Mana,
    Pinion, Clock, Laurel, Flame, Bird, Wind, Bone, Bomb, Cart, Flower, Robba, Sword, Generic,
};

enum class EffectShape {
    Slash,   // a curved band beside the character (`from` the character, `to` the band's far end)
    Column,  // a glowing pillar from `from` to `to`
    Bolt,    // a projectile on its way from `from` to `to`; `progress` is how far it got
    Spin,    // a spinning projectile (axe, cross, bone) along a rising arc from `from` to `to`
    Blast,   // an explosion, pool or strike of `radius` at `to`
    Strike,  // a lightning bolt from the top of the screen down to `to`
    Ring,    // an expanding ring around `to` (a clearing weapon)
};

struct WeaponEffect {
    EffectShape shape = EffectShape::Blast;
    EffectStyle style = EffectStyle::Generic;
    cv::Point2d from{};
    cv::Point2d to{};
    double radius = 20.0;    // blast radius, band width or projectile size, pixels
    double progress = 0.0;   // 0 as it starts, 1 as it ends
};

// Effects that stay with the character: garlic's aura, the books of an orbit.
struct Aura {
    EffectStyle style = EffectStyle::Garlic;
    double radius = 70.0;
};

struct OrbitItem {
    EffectStyle style = EffectStyle::Bible;
    cv::Point2d pos{};
    double size = 26.0;
};

// A damage number rising from a hit enemy.
struct DamageNumber {
    cv::Point2d pos{};
    int value = 0;
    double age = 0.0;  // 0 just dealt, 1 about to vanish
};

struct Coin {
    cv::Point2d pos{};
    bool bag = false;  // a bag of coins rather than one
};

// A brazier standing on the floor; weapons break it and it leaves a pickup.
struct LightSource {
    cv::Point2d pos{};
};

struct Gem {
    cv::Point2d pos{};
    GemKind kind = GemKind::Blue;
};

struct Chest {
    cv::Point2d pos{};
    bool open = false;
};

struct ArcanaChest {
    cv::Point2d pos{};
};

struct Chicken {
    cv::Point2d pos{};
};

// An item lying on the stage: a small glowing icon in the live game, a map icon on the pause map.
struct FloorItem {
    cv::Point2d pos{};
    std::string name;  // an item name of the catalogue (Korean, no spaces)
};

struct Obstacle {
    cv::Rect2d rect{};  // world pixels
    ObstacleKind kind = ObstacleKind::Bookshelf;
};

struct World {
    int stage = 0;        // index into STAGE_NAMES: floor palette and furniture style
    cv::Point2d camera{};   // the character's world position
    std::vector<Enemy> enemies{};
    std::vector<Gem> gems{};
    std::vector<Chest> chests{};
    std::vector<ArcanaChest> arcana_chests{};
    std::vector<Chicken> chickens{};
    std::vector<FloorItem> items{};
    std::vector<Obstacle> obstacles{};
    std::vector<Coin> coins{};
    std::vector<LightSource> lights{};
    std::vector<WeaponEffect> effects{};
    std::vector<Aura> auras{};
    std::vector<OrbitItem> orbits{};
    std::vector<DamageNumber> damage_numbers{};
};

// A held weapon or passive item: its name and level (lit pips on the pause screen).
struct HeldItem {
    std::string name{};
    int level = 1;
};

struct Hud {
    double hp = 1.0;   // share of HP left; the bar under the character is not drawn at 1.0
    double xp = 0.35;  // fill of the experience bar
    int level = 1;
    int seconds = 0;   // run timer
    int kills = 0;
    int gold = 0;
};

enum class OptionKind { Normal, Always };

struct LevelUpOption {
    std::string item{};                      // catalogue name; its icon, name line and description
    bool evo = false;                      // gold "evo:" mark at the start of the description
    OptionKind kind = OptionKind::Normal;  // "always" boxes have the olive background
    bool ribbon = false;                   // corner ribbon over the box's top-left corner; shifts the icon right
    bool is_new = true;                    // new item (yellow name, "신규!") or level-up of a held one
    int level = 1;                         // level after the pick, shown on the name line
};

struct LevelUpPopup {
    std::vector<LevelUpOption> options{};  // 1 to 4, drawn in boxes 0.. from the top
    bool resource_panel = true;          // reroll, skip and banish buttons on the right
    int rerolls = 1;
    int skips = 1;
    int banishes = 1;
};

struct TreasurePopup {
    bool opened = false;             // false: closed chest and the open button; true: what it held
    std::vector<std::string> items{};  // shown when opened
    int coins = 0;
};

struct AffectedWeapon {
    std::string name{};
    bool held = false;  // a golden disc behind the icon
};

struct ArcanaPick {
    std::array<int, 4> cards{0, 5, 11, 17};  // arcana numbers 0..21 (drawn as roman numerals I..XXII)
    std::optional<int> selected{};             // 0..3; the affected-weapons panel shows for a selected card
    std::vector<AffectedWeapon> affected{};
};

struct StartArcana {
    int owned = 12;     // the "N/22" counter; cards beyond N are locked
    int selected = 3;   // card index 0..21 (3 is card IV)
};

struct CharacterSelect {
    int selected = 7;        // index into CHARACTER_NAMES, highlighted
    bool confirmed = false;  // the confirm button's caption changes to "시작"
    int scroll = 0;          // pixels the list is scrolled away from its top
};

struct StageSelect {
    int selected = 0;  // index into STAGE_NAMES
    int scroll = 0;    // pixels the list is scrolled away from its top
};

struct PauseView {
    int zoom = 12;  // 0..ZOOM_STEPS; the map view's scale grows with it
};

struct Noise {
    bool enabled = false;       // master switch; nothing below is drawn while it is off
    bool particles = true;      // sparks and flying gems crossing pop-ups and buttons
    bool damage_numbers = true; // red and orange numbers in the running game
    bool magic_circle = true;   // the rotating red circle behind "STAGE COMPLETED"
    bool pause_tint = true;     // a varying tint of the pause screen's background
    bool weapon_found = false;  // the weapon-found pop-up with its red discard button (running game)
    double amount = 1.0;        // scales the number of particles and numbers
};

struct State {
    Screen screen = Screen::Running;
    std::uint64_t seed = 1;  // places every random detail (noise, enemy poses)
    double time = 0.0;       // seconds; animation phases (wing beats, the magic circle)
    int character = 7;       // index into CHARACTER_NAMES: the sprite at the centre
    World world;             // the battle: the running game, behind pop-ups, and the pause map
    Hud hud;
    std::vector<HeldItem> weapons{};   // in pick order; HUD, pause inventory and results
    std::vector<HeldItem> passives{};
    LevelUpPopup levelup;
    TreasurePopup treasure;
    ArcanaPick arcana;
    StartArcana start_arcana;
    CharacterSelect char_select;
    StageSelect stage_select;
    PauseView pause;
    Noise noise;
    double fade = 0.0;  // share of black over the whole picture: 1 during a change of screen
};

}  // namespace brakken::sim
