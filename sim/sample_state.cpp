// Typical content of every screen, varied by a seed: the fixtures tests start from.
#include <cmath>
#include <numbers>

#include "sim/rng.hpp"
#include "sim/sim.hpp"

namespace brakken::sim {

namespace {

cv::Point2d around(Rng& rng, cv::Point2d center, double r_min, double r_max) {
    const double a = rng.uniform(0, 2 * std::numbers::pi);
    const double r = rng.uniform(r_min, r_max);
    return center + cv::Point2d(r * std::cos(a), r * std::sin(a));
}

World sample_world(Rng& rng, int stage) {
    World w;
    w.stage = stage;
    w.camera = {std::round(rng.uniform(-3000, 3000)), std::round(rng.uniform(-3000, 3000))};
    const cv::Point2d c = w.camera;
    // Furniture away from the character: two shelves or tables, one wall piece.
    const ObstacleKind furniture = stage == 0 ? ObstacleKind::Bookshelf : stage == 1 ? ObstacleKind::Table : ObstacleKind::Pillar;
    w.obstacles.push_back({cv::Rect2d(c.x - 620, c.y - 330, 320, 80), furniture});
    w.obstacles.push_back({cv::Rect2d(c.x + 260, c.y + 150, 240, 80), furniture});
    w.obstacles.push_back({cv::Rect2d(c.x - 760, c.y + 260, 400, 40), ObstacleKind::Wall});
    // The clutter has its own chance, so that the rest of the sample stays as it was.
    Rng extra(hash_mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(c.x * 7919 + c.y)), 0xC1u));
    const int enemies = 26 + rng.below(20);
    for (int i = 0; i < enemies; ++i) {
        // Enemies come in a crowd from one side, and a few stragglers elsewhere; some were just hit.
        const cv::Point2d p = i < enemies * 2 / 3 ? around(rng, c + cv::Point2d(-420, 60), 20, 260) : around(rng, c, 200, 700);
        w.enemies.push_back({p, static_cast<EnemyKind>(rng.below(static_cast<int>(ENEMY_KINDS) - 1)), 1.0, extra.chance(0.15), p.x > c.x});
    }
    // The battle's clutter: the weapons' attacks, their damage numbers, braziers and coins.
    w.auras.push_back({EffectStyle::Garlic, 80});
    w.effects.push_back({EffectShape::Slash, EffectStyle::Whip, c + cv::Point2d(0, -20), c + cv::Point2d(-240, -20), 60, 0.3});
    w.effects.push_back({EffectShape::Bolt, EffectStyle::Wand, c + cv::Point2d(0, -20), c + cv::Point2d(-380, 90), 10, 0.6});
    w.effects.push_back({EffectShape::Blast, EffectStyle::Fire, c, c + cv::Point2d(-470, 10), 40, 0.4});
    for (int i = 0; i < 10; ++i) {
        w.damage_numbers.push_back({around(extra, c + cv::Point2d(-420, 0), 10, 140), 5 + extra.below(40), extra.uniform(0, 0.9)});
    }
    w.lights.push_back({c + cv::Point2d(520, 250)});
    w.lights.push_back({c + cv::Point2d(-150, -300)});
    for (int i = 0; i < 4; ++i) w.coins.push_back({around(extra, c + cv::Point2d(180, 260), 0, 60), i == 0});
    for (int i = 0; i < 18; ++i) {
        w.gems.push_back({around(rng, c + cv::Point2d(250, -60), 10, 260), rng.chance(0.15) ? GemKind::Cyan : rng.chance(0.1) ? GemKind::Red : GemKind::Blue});
    }
    w.chests.push_back({c + cv::Point2d(330, -180)});
    w.chickens.push_back({c + cv::Point2d(-200, 230)});
    w.arcana_chests.push_back({c + cv::Point2d(1500, 900)});
    w.items.push_back({c + cv::Point2d(-260, -330), "빈책"});
    w.items.push_back({c + cv::Point2d(2400, -500), "돌가면"});
    return w;
}

}  // namespace

State sample_state(Screen screen, std::uint64_t seed) {
    Rng rng(seed);
    State s;
    s.screen = screen;
    s.seed = seed;
    s.time = static_cast<double>(rng.below(600)) / 10.0;
    s.character = rng.below(16);
    s.world = sample_world(rng, static_cast<int>(seed % 3));
    s.hud = {.hp = 1.0, .xp = rng.uniform(0.1, 0.9), .level = 8 + rng.below(20), .seconds = 120 + rng.below(1400),
             .kills = 300 + rng.below(3000), .gold = rng.below(400)};
    s.weapons = {{"채찍", 4}, {"마법지팡이", 2}, {"성경", 1}};
    s.passives = {{"빈책", 2}, {"날개", 1}};
    s.levelup.options = {
        {.item = "단검", .is_new = true, .level = 1},
        {.item = "채찍", .is_new = false, .level = 5},
        {.item = "빈책", .evo = true, .is_new = false, .level = 3},
    };
    s.treasure = {.opened = false, .items = {"채찍"}, .coins = 35};
    s.arcana.selected = 1;
    s.arcana.affected = {{"채찍", true}, {"단검", false}, {"성경", true}, {"도끼", false}};
    if (screen == Screen::Revive || screen == Screen::GameOver) s.hud.hp = 0.0;
    return s;
}

State sample_quiet_state(Screen screen, std::uint64_t seed) {
    State s = sample_state(screen, seed);
    World& w = s.world;
    w.enemies.clear();
    w.gems.clear();
    w.coins.clear();
    w.lights.clear();
    w.effects.clear();
    w.auras.clear();
    w.orbits.clear();
    w.damage_numbers.clear();
    w.chests.clear();
    w.arcana_chests.clear();
    w.chickens.clear();
    w.items.clear();
    return s;
}

}  // namespace brakken::sim
