// The screens after death or victory: the revive offer, the final game over, the results and
// "STAGE COMPLETED".
#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icons.hpp"
#include "sim/items.hpp"
#include "sim/layout.hpp"
#include "sim/menu_art.hpp"
#include "sim/names.hpp"
#include "sim/noise.hpp"
#include "sim/portraits.hpp"
#include "sim/rng.hpp"
#include "sim/screens.hpp"
#include "sim/text.hpp"

namespace brakken::sim {

namespace {

// The battle, stopped and sunk into red darkness, with the "GAME OVER" title on its banner.
void paint_death(cv::Mat& out, const State& s) {
    paint_battle(out, s);
    darken(out, 0.28, rgb(30, 0, 6));
    const cv::Rect r = title_spot("title_gameover").rect;
    vertical_gradient(out, r, rgb(24, 4, 8), rgb(8, 0, 2));
    cv::rectangle(out, r, rgb(120, 20, 30), 2);
    draw_text_centered(out, "GAME OVER", {r.x + r.width / 2, r.y + r.height / 2 + 2},
                       {.height = 66, .color = rgb(226, 30, 36), .outline = rgb(250, 220, 200), .outline_width = 2});
}

std::string clock_text(int seconds) { return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60); }

}  // namespace

void paint_revive(cv::Mat& out, const State& s) {
    paint_death(out, s);
    draw_text_centered(out, "부활하시겠습니까?", {800, 700}, {.height = 24, .color = rgb(240, 240, 240)});
    // The revive button, already selected; its caption is pale green so the whole face is green.
    button(out, cv::Rect(690, 757, 220, 43), rgb(60, 180, 70), rgb(16, 70, 24));
    draw_text_centered(out, "부활", {800, 778}, {.height = 24, .color = rgb(200, 255, 200)});
    paint_particles(out, s, cv::Rect(0, 0, out.cols, out.rows));
}

void paint_gameover(cv::Mat& out, const State& s) {
    paint_death(out, s);
    draw_text_centered(out, fmt::format("생존 시간 {}", clock_text(s.hud.seconds)), {800, 700}, {.height = 24, .color = rgb(240, 240, 240)});
    button(out, cv::Rect(690, 757, 220, 43), rgb(200, 40, 40), rgb(90, 14, 16));
    draw_text_centered(out, "나가기", {800, 778}, {.height = 24, .color = rgb(255, 255, 255)});
    paint_particles(out, s, cv::Rect(0, 0, out.cols, out.rows));
}

void paint_results(cv::Mat& out, const State& s) {
    paint_menu_backdrop(out);
    paint_title_plate(out, "title_result", "결과", {rgb(110, 70, 24), rgb(44, 26, 8), rgb(240, 200, 110), rgb(255, 236, 170)}, 36);
    // Who played where, and how it went.
    const cv::Rect left(150, 150, 440, 600);
    fill_translucent(out, left, rgb(10, 8, 20), 0.6);
    cv::rectangle(out, left, rgb(120, 110, 160), 2);
    portrait(s.character).copyTo(out(cv::Rect(left.x + 24, left.y + 24, PORTRAIT_SIZE, PORTRAIT_SIZE)));
    draw_text(out, CHARACTER_NAMES[static_cast<size_t>(std::clamp(s.character, 0, 15))], {left.x + 140, left.y + 36}, {.height = 28, .color = rgb(255, 236, 160)});
    draw_text(out, STAGE_NAMES[static_cast<size_t>(std::clamp(s.world.stage, 0, 2))], {left.x + 140, left.y + 80},
              {.height = 20, .color = rgb(210, 210, 230), .font = Font::Regular});
    const std::array<std::pair<const char*, std::string>, 4> facts{{
        {"생존 시간", clock_text(s.hud.seconds)},
        {"레벨", std::to_string(s.hud.level)},
        {"처치", std::to_string(s.hud.kills)},
        {"금화", std::to_string(s.hud.gold)},
    }};
    for (size_t i = 0; i < facts.size(); ++i) {
        const int y = left.y + 170 + static_cast<int>(i) * 56;
        draw_text(out, facts[i].first, {left.x + 30, y}, {.height = 22, .color = rgb(220, 220, 236), .font = Font::Regular});
        draw_text(out, facts[i].second, {left.x + 260, y}, {.height = 22, .color = rgb(255, 255, 255)});
    }
    // Damage per weapon.
    const cv::Rect right(640, 150, 810, 600);
    fill_translucent(out, right, rgb(10, 8, 20), 0.6);
    cv::rectangle(out, right, rgb(120, 110, 160), 2);
    const TextStyle head{.height = 18, .color = rgb(200, 200, 220), .font = Font::Regular};
    draw_text(out, "무기", {right.x + 80, right.y + 16}, head);
    draw_text(out, "레벨", {right.x + 420, right.y + 16}, head);
    draw_text(out, "피해", {right.x + 560, right.y + 16}, head);
    for (size_t i = 0; i < s.weapons.size() && i < 8; ++i) {
        const HeldItem& w = s.weapons[i];
        const int y = right.y + 56 + static_cast<int>(i) * 64;
        blit(out, item_sprite(w.name), {right.x + 20, y});
        draw_text(out, w.name, {right.x + 80, y + 12}, {.height = 22, .color = rgb(255, 255, 255)});
        draw_text(out, std::to_string(w.level), {right.x + 430, y + 12}, {.height = 22, .color = rgb(255, 255, 255)});
        const int damage = static_cast<int>(hash_mix(s.seed, i, 0xD0) % 90000) + 1000;
        draw_text(out, std::to_string(damage), {right.x + 560, y + 12}, {.height = 22, .color = rgb(255, 200, 140)});
    }
    labelled_button(out, RESULT_DONE, {240, 54}, "완료", rgb(60, 110, 220), rgb(24, 40, 100));
}

void paint_stage_cleared(cv::Mat& out, const State& s) {
    paint_battle(out, s);
    darken(out, 0.22, rgb(10, 6, 16));
    const cv::Rect r = title_spot("title_stage_cleared").rect;
    // A calm band behind the title, whatever the battle left there.
    vertical_gradient(out, cv::Rect(0, r.y - 30, out.cols, r.height + 60), rgb(20, 12, 26), rgb(12, 6, 18));
    paint_magic_circle(out, s, {r.x + r.width / 2, r.y + r.height / 2}, 150);
    draw_text_centered(out, "STAGE COMPLETED", {r.x + r.width / 2, r.y + r.height / 2 + 2},
                       {.height = 42, .color = rgb(250, 200, 60), .outline = rgb(90, 50, 10), .outline_width = 3});
    draw_text_centered(out, fmt::format("{} 생존!", clock_text(s.hud.seconds)), {800, 330}, {.height = 24, .color = rgb(240, 240, 240)});
    labelled_button(out, {800, 700}, {240, 54}, "나가기", rgb(200, 40, 40), rgb(255, 220, 120));
    paint_particles(out, s, cv::Rect(0, 0, out.cols, out.rows));
}

}  // namespace brakken::sim
