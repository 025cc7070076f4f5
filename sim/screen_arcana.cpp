// The two arcana screens: the card grid at the start of a run, and the choice of four cards
// from an arcana chest, over the battle.
#include <string>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "sim/arcana_art.hpp"
#include "sim/draw.hpp"
#include "sim/icons.hpp"
#include "sim/layout.hpp"
#include "sim/names.hpp"
#include "sim/noise.hpp"
#include "sim/screens.hpp"
#include "sim/text.hpp"

namespace brakken::sim {

namespace {

const cv::Scalar DISC_GOLD = rgb(182, 156, 92);

void paint_affected_panel(cv::Mat& out, const ArcanaPick& a) {
    const cv::Rect panel = ARCANA_ICON_PANEL;
    fill_translucent(out, panel, rgb(20, 16, 32), 0.85);
    cv::rectangle(out, panel, rgb(150, 130, 190), 2);
    if (!a.selected) {
        draw_text_centered(out, "카드를 고르세요", {panel.x + panel.width / 2, panel.y + panel.height / 2},
                           {.height = 20, .color = rgb(200, 200, 220), .font = Font::Regular});
        return;
    }
    draw_text(out, "적용 무기", {panel.x + 12, panel.y + 6}, {.height = 16, .color = rgb(210, 200, 240), .font = Font::Regular});
    const int cy = panel.y + 64;
    for (size_t i = 0; i < a.affected.size() && i < 11; ++i) {
        const cv::Point c(panel.x + 50 + static_cast<int>(i) * 62, cy);
        // Held weapons stand on a golden disc; the others in an empty socket.
        cv::circle(out, c, 26, a.affected[i].held ? DISC_GOLD : rgb(46, 42, 60), cv::FILLED, cv::LINE_8);
        blit_centered(out, inventory_sprite(a.affected[i].name), c);
    }
}

}  // namespace

void paint_inrun_arcana(cv::Mat& out, const State& s) {
    paint_battle(out, s);
    paint_damage_numbers(out, s);
    paint_hud(out, s);
    darken(out, 0.35, rgb(14, 4, 20));
    paint_randomazzo_title(out);
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point c = ARCANA_CARDS[i];
        const bool selected = s.arcana.selected && static_cast<size_t>(*s.arcana.selected) == i;
        const cv::Rect card(c.x - 75, c.y - 100 - (selected ? 8 : 0), 150, 200);
        paint_arcana_card(out, card, s.arcana.cards[i], selected, false);
    }
    button(out, cv::Rect(ARCANA_ACQUIRE.x - 110, ARCANA_ACQUIRE.y - 25, 220, 50), rgb(214, 150, 40), rgb(110, 70, 10));
    draw_text_centered(out, "획득", ARCANA_ACQUIRE, {.height = 24, .color = rgb(255, 255, 255), .outline = rgb(90, 50, 0), .outline_width = 2});
    button(out, cv::Rect(ARCANA_REROLL.x - 80, ARCANA_REROLL.y - 25, 160, 50), rgb(60, 110, 220), rgb(24, 40, 100));
    draw_text_centered(out, "새로고침", ARCANA_REROLL, {.height = 20, .color = rgb(255, 255, 255)});
    paint_affected_panel(out, s.arcana);
    paint_particles(out, s, cv::Rect(0, 0, out.cols, out.rows));
}

void paint_start_arcana(cv::Mat& out, const State& s) {
    vertical_gradient(out, cv::Rect(0, 0, out.cols, out.rows), rgb(40, 20, 60), rgb(12, 6, 20));
    // A patterned backdrop of faint diamonds.
    for (int y = 0; y < out.rows; y += 40) {
        for (int x = (y / 40) % 2 * 20; x < out.cols; x += 40) {
            const std::vector<cv::Point> d{{x, y - 8}, {x + 8, y}, {x, y + 8}, {x - 8, y}};
            cv::fillPoly(out, std::vector<std::vector<cv::Point>>{d}, rgb(56, 32, 80));
        }
    }
    paint_randomazzo_title(out);
    const StartArcana& a = s.start_arcana;
    // The owned-card counter, white on a patterned plate beside the title.
    const cv::Rect counter = ARCANA_COUNTER_BOX;
    fill_translucent(out, counter + cv::Size(10, 6) - cv::Point(5, 3), rgb(24, 10, 36), 0.8);
    draw_text_centered(out, fmt::format("{}/{}", a.owned, ARCANA_COUNT), {counter.x + counter.width / 2, counter.y + counter.height / 2},
                       {.height = 24, .color = rgb(250, 250, 250)});
    for (int i = 0; i < ARCANA_COUNT; ++i) {
        const cv::Point c(632 + 72 * (i % 11), ARCANA_IV.y + 125 * (i / 11));
        const bool selected = i == a.selected;
        paint_arcana_card(out, cv::Rect(c.x - 31, c.y - 50 - (selected ? 6 : 0), 62, 100), i, selected, i >= a.owned);
    }
    // Description of the chosen card.
    const cv::Rect desc(560, 520, 420, 130);
    fill_translucent(out, desc, rgb(20, 10, 30), 0.8);
    cv::rectangle(out, desc, rgb(150, 120, 190), 2);
    draw_text(out, fmt::format("아르카나 {}", roman_numeral(a.selected)), {desc.x + 14, desc.y + 10}, {.height = 24, .color = rgb(255, 226, 150)});
    draw_text(out, a.selected == 3 ? "부활 횟수가 3회 늘어납니다." : "특별한 힘을 얻습니다.", {desc.x + 14, desc.y + 52},
              {.height = 18, .color = rgb(230, 230, 240), .font = Font::Regular});
    // The green acquire button; its caption stays left of the middle.
    const cv::Point acq = START_ARCANA_ACQUIRE;
    button(out, cv::Rect(acq.x - 105, acq.y - 25, 210, 50), rgb(64, 188, 80), rgb(20, 90, 30));
    draw_text_centered(out, "획득", {acq.x - 50, acq.y}, {.height = 24, .color = rgb(255, 255, 255), .outline = rgb(20, 80, 30), .outline_width = 2});
    const std::vector<cv::Point> arrow{{acq.x + 48, acq.y - 9}, {acq.x + 62, acq.y}, {acq.x + 48, acq.y + 9}};
    cv::fillPoly(out, std::vector<std::vector<cv::Point>>{arrow}, rgb(230, 255, 230));
    button(out, cv::Rect(180, 812, 200, 52), rgb(90, 80, 110), rgb(40, 34, 56));
    draw_text_centered(out, "뒤로", {280, 838}, {.height = 22, .color = rgb(255, 255, 255)});
    paint_particles(out, s, cv::Rect(0, 0, out.cols, out.rows));
}

}  // namespace brakken::sim
