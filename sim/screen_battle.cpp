// The live battle and the HUD over it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "core/per_thread.hpp"
#include "sim/draw.hpp"
#include "sim/effect_art.hpp"
#include "sim/icons.hpp"
#include "sim/layout.hpp"
#include "sim/rng.hpp"
#include "sim/screens.hpp"
#include "sim/text.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

namespace {

long round_px(double v) { return std::lround(v); }

void paint_hp_bar(cv::Mat& out, double hp) {
    if (!(hp < 1.0)) return;  // the game hides the bar at full HP
    const int red = static_cast<int>(std::lround(std::clamp(hp, 0.0, 1.0) * HP_BAR.width));
    cv::rectangle(out, cv::Rect(HP_BAR.x - 1, HP_BAR.y - 1, HP_BAR.width + 2, HP_BAR.height + 2), rgb(12, 10, 12), 1);
    out(HP_BAR).setTo(rgb(26, 20, 22));
    if (red > 0) out(cv::Rect(HP_BAR.x, HP_BAR.y, red, HP_BAR.height)).setTo(rgb(222, 28, 30));
}

std::string clock_text(int seconds) { return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60); }

}  // namespace

cv::Point world_to_screen(const World& world, cv::Point2d p) {
    return {static_cast<int>(round_px(p.x) - round_px(world.camera.x)) + SCREEN_CENTER.x,
            static_cast<int>(round_px(p.y) - round_px(world.camera.y)) + SCREEN_CENTER.y};
}

void paint_battle(cv::Mat& out, const State& s) {
    const World& w = s.world;
    paint_floor(out, w.stage,
                {static_cast<int>(round_px(w.camera.x)) - SCREEN_CENTER.x, static_cast<int>(round_px(w.camera.y)) - SCREEN_CENTER.y});
    for (const Obstacle& o : w.obstacles) {
        paint_obstacle(out, o, world_to_screen(w, o.rect.tl()), w.stage);
    }
    paint_ground_effects(out, s);
    for (const Gem& g : w.gems) blit_centered(out, gem_sprite(g.kind), world_to_screen(w, g.pos));
    for (const FloorItem& item : w.items) blit_centered(out, floor_item_sprite(item.name), world_to_screen(w, item.pos));
    for (const Chicken& ch : w.chickens) blit_centered(out, chicken_sprite(), world_to_screen(w, ch.pos));
    for (const Chest& ch : w.chests) blit_centered(out, chest_sprite(ch.open), world_to_screen(w, ch.pos));
    for (const ArcanaChest& ch : w.arcana_chests) blit_centered(out, arcana_chest_sprite(), world_to_screen(w, ch.pos));
    // Enemies lower on the screen stand in front.
    struct DrawOrder {
        std::vector<size_t> enemies;
    };
    std::vector<size_t>& order = core::per_thread<DrawOrder>().enemies;
    order.resize(w.enemies.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return w.enemies[a].pos.y < w.enemies[b].pos.y; });
    const int phase = static_cast<int>(std::floor(s.time * 4.0));
    for (size_t i : order) {
        const Enemy& e = w.enemies[i];
        const int frame = static_cast<int>((hash_mix(s.seed, i) + static_cast<std::uint64_t>(phase)) & 1);
        blit_centered(out, enemy_sprite(e.kind, frame, e.scale, e.flash, e.facing_left), world_to_screen(w, e.pos));
    }
    paint_weapon_effects(out, s);
    // The character's feet end just above the HP bar.
    const cv::Mat& hero = character_sprite(s.character);
    blit(out, hero, {SCREEN_CENTER.x - hero.cols / 2, HP_BAR.y - 2 - hero.rows});
    paint_hp_bar(out, s.hud.hp);
    paint_hit_numbers(out, s);
}

void paint_hud(cv::Mat& out, const State& s) {
    // Experience bar along the top edge.
    const cv::Rect bar(0, 0, out.cols, 20);
    out(bar).setTo(rgb(20, 18, 30));
    const int fill = static_cast<int>(std::lround(std::clamp(s.hud.xp, 0.0, 1.0) * (bar.width - 4)));
    if (fill > 0) out(cv::Rect(2, 2, fill, bar.height - 4)).setTo(rgb(40, 96, 232));
    cv::rectangle(out, bar, rgb(150, 150, 170), 1);
    draw_text(out, fmt::format("LV {}", s.hud.level), {1520, -2}, {.height = 20, .color = rgb(255, 255, 255), .outline = rgb(0, 0, 0), .outline_width = 2});
    // Held weapons and passives, two rows at the top left.
    auto row = [&](const std::vector<HeldItem>& items, int y) {
        for (size_t i = 0; i < items.size() && i < 6; ++i) {
            cv::Mat small;
            cv::resize(inventory_sprite(items[i].name), small, cv::Size(26, 26), 0, 0, cv::INTER_AREA);
            const cv::Rect slot(6 + static_cast<int>(i) * 30, y, 28, 28);
            fill_translucent(out, slot, rgb(10, 10, 20), 0.5);
            blit(out, small, {slot.x + 1, slot.y + 1});
        }
    };
    row(s.weapons, 24);
    row(s.passives, 56);
    // Timer at the top centre, kills and gold at the top right.
    draw_text_centered(out, clock_text(s.hud.seconds), {800, 48}, {.height = 30, .color = rgb(255, 255, 255), .outline = rgb(0, 0, 0)});
    cv::circle(out, {1478, 36}, 7, rgb(235, 230, 215), cv::FILLED);
    cv::circle(out, {1475, 35}, 2, rgb(20, 20, 20), cv::FILLED);
    cv::circle(out, {1481, 35}, 2, rgb(20, 20, 20), cv::FILLED);
    draw_text(out, std::to_string(s.hud.kills), {1492, 22}, {.height = 20, .color = rgb(255, 255, 255), .outline = rgb(0, 0, 0), .outline_width = 2});
    cv::circle(out, {1478, 66}, 7, rgb(250, 206, 60), cv::FILLED);
    cv::circle(out, {1478, 66}, 7, rgb(160, 110, 20), 1);
    draw_text(out, std::to_string(s.hud.gold), {1492, 52}, {.height = 20, .color = rgb(255, 236, 140), .outline = rgb(0, 0, 0), .outline_width = 2});
}

}  // namespace brakken::sim
