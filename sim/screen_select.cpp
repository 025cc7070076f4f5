// Character and stage selection: scrolling lists under their titles, a details panel and the
// confirm button.
#include <algorithm>
#include <array>
#include <string>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icons.hpp"
#include "sim/layout.hpp"
#include "sim/menu_art.hpp"
#include "sim/names.hpp"
#include "sim/portraits.hpp"
#include "sim/screens.hpp"
#include "sim/text.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

namespace {

// Each character starts with one weapon, shown beside its portrait.
constexpr std::array<const char*, 16> STARTING_WEAPON{"채찍",   "마법지팡이", "룬트레이서", "단검",   "불의지팡이", "마늘",
                                                      "도끼",   "성경",       "성수",       "십자가", "번개반지",   "오망성",
                                                      "시곗바늘", "월계수",   "하얀비둘기", "검은비둘기"};

void paint_confirm(cv::Mat& out, std::string_view label) {
    labelled_button(out, CONFIRM_BTN, {240, 54}, label, rgb(214, 150, 40), rgb(110, 70, 10));
    labelled_button(out, {260, 838}, {200, 52}, "뒤로", rgb(80, 76, 110), rgb(30, 26, 46));
}

}  // namespace

void paint_character_select(cv::Mat& out, const State& s) {
    paint_menu_backdrop(out);
    paint_title_plate(out, "title_char", "캐릭터 선택", {rgb(70, 50, 110), rgb(30, 20, 56), rgb(200, 180, 120), rgb(255, 240, 200)}, 34);
    const CharacterSelect& cs = s.char_select;
    // The list: four rows of 155 pixels; its window cuts the last row.
    const cv::Rect list(455, 172, 670, 563);
    fill_translucent(out, list, rgb(10, 8, 20), 0.6);
    cv::Mat view = out(list);
    for (int i = 0; i < 16; ++i) {
        const int col = i % 4, row = i / 4;
        const cv::Point c(CHAR_COL_X[static_cast<size_t>(col)] - list.x, CHAR_ROW_Y[0] + row * CHAR_ROW_PITCH - cs.scroll - list.y);
        const cv::Rect cell(c.x - 75, c.y - 70, 150, 140);
        const bool selected = i == cs.selected;
        rounded_rect(view, cell, 8, selected ? rgb(92, 80, 140) : rgb(46, 40, 70));
        const cv::Rect pic(c.x - PORTRAIT_SIZE / 2, cell.y + 8, PORTRAIT_SIZE, PORTRAIT_SIZE);
        const cv::Rect visible = pic & cv::Rect(0, 0, view.cols, view.rows);
        if (!visible.empty()) portrait(i)(visible - pic.tl()).copyTo(view(visible));
        draw_text_centered(view, CHARACTER_NAMES[static_cast<size_t>(i)], {c.x, cell.y + 122},
                           {.height = 18, .color = selected ? rgb(255, 230, 120) : rgb(236, 236, 246)});
        if (selected) rounded_rect(view, cell, 8, rgb(255, 214, 70), 4);
    }
    cv::rectangle(out, list, rgb(120, 110, 160), 2);
    // Scroll bar.
    const int thumb = std::clamp(cs.scroll, 0, 200) * (list.height - 120) / 200;
    cv::rectangle(out, cv::Rect(list.x + list.width + 6, list.y, 8, list.height), rgb(40, 36, 60), cv::FILLED);
    cv::rectangle(out, cv::Rect(list.x + list.width + 6, list.y + thumb, 8, 120), rgb(150, 140, 190), cv::FILLED);
    // Details of the selected character.
    const cv::Rect panel(1150, 172, 320, 563);
    fill_translucent(out, panel, rgb(10, 8, 20), 0.6);
    cv::rectangle(out, panel, rgb(120, 110, 160), 2);
    const int sel = std::clamp(cs.selected, 0, 15);
    cv::Mat big;
    cv::resize(portrait(sel), big, cv::Size(192, 192), 0, 0, cv::INTER_NEAREST);
    big.copyTo(out(cv::Rect(panel.x + 64, panel.y + 24, 192, 192)));
    draw_text_centered(out, CHARACTER_NAMES[static_cast<size_t>(sel)], {panel.x + 160, panel.y + 246}, {.height = 28, .color = rgb(255, 236, 160)});
    draw_text(out, "시작 무기", {panel.x + 24, panel.y + 290}, {.height = 18, .color = rgb(210, 210, 230), .font = Font::Regular});
    const char* weapon = STARTING_WEAPON[static_cast<size_t>(sel)];
    blit(out, item_sprite(weapon), {panel.x + 24, panel.y + 320});
    draw_text(out, weapon, {panel.x + 84, panel.y + 330}, {.height = 22, .color = rgb(255, 255, 255)});
    draw_text(out, "최대 체력 +10", {panel.x + 24, panel.y + 400}, {.height = 18, .color = rgb(210, 210, 230), .font = Font::Regular});
    draw_text(out, "레벨마다 능력치 상승", {panel.x + 24, panel.y + 430}, {.height = 18, .color = rgb(210, 210, 230), .font = Font::Regular});
    paint_confirm(out, cs.confirmed ? "시작" : "선택");
}

void paint_stage_select(cv::Mat& out, const State& s) {
    paint_menu_backdrop(out);
    // The stage title stands free on the backdrop, over an ornamented rule.
    const cv::Rect spot = title_spot("title_stage").rect;
    draw_text_centered(out, "스테이지 선택", {spot.x + spot.width / 2, spot.y + 20},
                       {.height = 36, .color = rgb(150, 240, 220), .outline = rgb(10, 40, 36), .outline_width = 3});
    cv::line(out, {spot.x + 10, spot.y + 42}, {spot.x + spot.width - 10, spot.y + 42}, rgb(120, 220, 200), 2);
    for (int x : {spot.x + 10, spot.x + spot.width / 2, spot.x + spot.width - 10}) {
        const std::vector<cv::Point> d{{x, spot.y + 36}, {x + 6, spot.y + 42}, {x, spot.y + 48}, {x - 6, spot.y + 42}};
        cv::fillPoly(out, std::vector<std::vector<cv::Point>>{d}, rgb(240, 200, 90));
    }
    const StageSelect& ss = s.stage_select;
    const cv::Rect list(480, 300, 640, 450);
    fill_translucent(out, list, rgb(10, 8, 20), 0.6);
    cv::Mat view = out(list);
    static const std::array<const char*, 3> subtitles{"책장 사이의 끝없는 복도", "우유 통이 늘어선 공장", "하늘로 솟은 돌탑"};
    for (int i = 0; i < 3; ++i) {
        const cv::Point c = STAGE_POINTS[static_cast<size_t>(i)] - list.tl() - cv::Point(0, ss.scroll);
        const cv::Rect banner(c.x - 300, c.y - 60, 600, 120);
        const bool selected = i == ss.selected;
        rounded_rect(view, banner, 10, selected ? rgb(92, 80, 140) : rgb(46, 40, 70));
        // A preview of the stage's floor and furniture.
        const cv::Rect preview(banner.x + 12, banner.y + 10, 170, 100);
        const cv::Rect pv = preview & cv::Rect(0, 0, view.cols, view.rows);
        if (!pv.empty()) {
            cv::Mat shot(preview.size(), CV_8UC3);
            paint_floor(shot, i, {40 * i, 0});
            paint_obstacle(shot, Obstacle{cv::Rect2d(20, 18, 120, 40), i == 0 ? ObstacleKind::Bookshelf : i == 1 ? ObstacleKind::Table : ObstacleKind::Pillar},
                           {20, 18}, i);
            shot(pv - preview.tl()).copyTo(view(pv));
        }
        draw_text(view, STAGE_NAMES[static_cast<size_t>(i)], {banner.x + 200, banner.y + 22},
                  {.height = 28, .color = selected ? rgb(255, 230, 120) : rgb(240, 240, 250)});
        draw_text(view, subtitles[static_cast<size_t>(i)], {banner.x + 200, banner.y + 66},
                  {.height = 18, .color = rgb(200, 200, 220), .font = Font::Regular});
        if (selected) rounded_rect(view, banner, 10, rgb(255, 214, 70), 4);
    }
    cv::rectangle(out, list, rgb(120, 110, 160), 2);
    draw_text_centered(out, "모드: 일반", {800, 250}, {.height = 22, .color = rgb(220, 220, 240), .font = Font::Regular});
    paint_confirm(out, "시작");
}

}  // namespace brakken::sim
