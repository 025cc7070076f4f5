#include "sim/arcana_art.hpp"

#include <cmath>
#include <numbers>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/layout.hpp"
#include "sim/names.hpp"
#include "sim/rng.hpp"
#include "sim/text.hpp"

namespace brakken::sim {

void paint_randomazzo_title(cv::Mat& out) {
    const cv::Rect plate = title_spot("title_randomazzo").rect;
    vertical_gradient(out, plate, rgb(70, 24, 90), rgb(34, 10, 50));
    cv::rectangle(out, plate, rgb(230, 190, 90), 2);
    for (int x = plate.x + 10; x < plate.x + plate.width - 10; x += 24) {
        cv::circle(out, {x, plate.y + 6}, 2, rgb(200, 150, 230), cv::FILLED);
    }
    draw_text_centered(out, "RANDOMAZZO", {plate.x + plate.width / 2, plate.y + plate.height / 2 + 2},
                       {.height = 36, .color = rgb(250, 226, 255), .outline = rgb(90, 20, 110), .outline_width = 3});
}

void paint_arcana_card(cv::Mat& out, cv::Rect rect, int arcana, bool selected, bool locked) {
    if (locked) {
        rounded_rect(out, rect, 6, rgb(40, 36, 52));
        rounded_rect(out, rect, 6, rgb(80, 74, 96), 2);
        draw_text_centered(out, "?", {rect.x + rect.width / 2, rect.y + rect.height / 2}, {.height = rect.width / 2, .color = rgb(110, 100, 130)});
        return;
    }
    // Each arcana has its own hue and emblem, placed from its number.
    const std::uint64_t h = hash_mix(static_cast<std::uint64_t>(arcana), 0xA7);
    const cv::Scalar hue = rgb(90 + static_cast<int>(h % 140), 60 + static_cast<int>((h >> 8) % 120), 120 + static_cast<int>((h >> 16) % 120));
    rounded_rect(out, rect, 6, rgb(236, 222, 190));
    const cv::Rect art(rect.x + 5, rect.y + 5, rect.width - 10, rect.height - 10);
    vertical_gradient(out, art, hue, hue * 0.4);
    const cv::Point c(art.x + art.width / 2, art.y + art.height * 4 / 10);
    const int r = art.width / 3;
    const int points = 3 + static_cast<int>((h >> 24) % 5);
    std::vector<cv::Point> star;
    for (int i = 0; i < 2 * points; ++i) {
        const double rr = i % 2 == 0 ? r : r * 0.45;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        star.emplace_back(c.x + static_cast<int>(std::lround(rr * std::cos(a))), c.y + static_cast<int>(std::lround(rr * std::sin(a))));
    }
    cv::fillPoly(out, std::vector<std::vector<cv::Point>>{star}, rgb(250, 230, 160), cv::LINE_AA);
    cv::circle(out, c, r / 3, hue * 0.6, cv::FILLED, cv::LINE_AA);
    const int numeral = std::max(14, art.width / 5);
    draw_text_centered(out, roman_numeral(arcana), {c.x, art.y + art.height - numeral},
                       {.height = numeral, .color = rgb(255, 255, 255), .outline = rgb(30, 20, 40), .outline_width = 2});
    rounded_rect(out, rect, 6, selected ? rgb(255, 214, 70) : rgb(120, 100, 80), selected ? 4 : 2);
}

}  // namespace brakken::sim
