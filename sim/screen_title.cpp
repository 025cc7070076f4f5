// The game's first screen: night sky, logo and the start button.
#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icons.hpp"
#include "sim/layout.hpp"
#include "sim/menu_art.hpp"
#include "sim/rng.hpp"
#include "sim/screens.hpp"
#include "sim/text.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

namespace {

void paint_logo(cv::Mat& out) {
    const cv::Rect r = title_spot("title_main").rect;
    vertical_gradient(out, r, rgb(90, 14, 26), rgb(30, 4, 12));
    cv::rectangle(out, r, rgb(236, 186, 60), 3);
    cv::rectangle(out, cv::Rect(r.x + 6, r.y + 6, r.width - 12, r.height - 12), rgb(140, 90, 30), 1);
    draw_text_centered(out, "NIGHTFALL", {r.x + r.width / 2, r.y + 52},
                       {.height = 60, .color = rgb(250, 214, 110), .outline = rgb(60, 6, 10), .outline_width = 4});
    draw_text_centered(out, "~ 밤의 생존자 ~", {r.x + r.width / 2, r.y + 104}, {.height = 22, .color = rgb(240, 230, 230)});
    blit(out, item_sprite("채찍"), {r.x + 12, r.y + 72});
    blit(out, item_sprite("마법지팡이"), {r.x + r.width - 60, r.y + 72});
}

}  // namespace

void paint_title(cv::Mat& out, const State& s) {
    vertical_gradient(out, cv::Rect(0, 0, out.cols, out.rows), rgb(16, 18, 48), rgb(60, 24, 40));
    Rng rng(0x717);
    for (int i = 0; i < 160; ++i) {
        cv::circle(out, {rng.below(out.cols), rng.below(520)}, rng.below(2) + 1, rgb(220, 220, 255), cv::FILLED);
    }
    cv::circle(out, {1300, 170}, 70, rgb(250, 240, 200), cv::FILLED, cv::LINE_AA);
    cv::circle(out, {1330, 150}, 62, rgb(20, 22, 56), cv::FILLED, cv::LINE_AA);
    // A castle's silhouette along the horizon.
    const std::vector<cv::Point> castle{{0, 900},    {0, 700},    {200, 690},  {260, 560},  {300, 560},  {320, 620},
                                        {420, 640},  {460, 520},  {500, 520},  {520, 600},  {1080, 610}, {1120, 500},
                                        {1160, 500}, {1190, 620}, {1360, 650}, {1400, 540}, {1440, 540}, {1470, 680},
                                        {1600, 700}, {1600, 900}};
    cv::fillPoly(out, std::vector<std::vector<cv::Point>>{castle}, rgb(14, 10, 22));
    for (int i = 0; i < 7; ++i) {
        blit_centered(out, enemy_sprite(EnemyKind::Bat, i % 2), {150 + i * 190 + rng.below(60), 320 + rng.below(160)}, 0.7);
    }
    paint_logo(out);
    labelled_button(out, TITLE_START, {260, 60}, "시작", rgb(60, 110, 220), rgb(240, 220, 120));
    labelled_button(out, {797, 665}, {220, 52}, "파워업", rgb(80, 76, 110), rgb(30, 26, 46));
    labelled_button(out, {797, 735}, {220, 52}, "옵션", rgb(80, 76, 110), rgb(30, 26, 46));
    draw_text(out, "v1.0", {1530, 870}, {.height = 16, .color = rgb(140, 140, 160), .font = Font::Regular});
    (void)s;
}

}  // namespace brakken::sim
