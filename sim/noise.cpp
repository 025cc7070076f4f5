#include "sim/noise.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/layout.hpp"
#include "sim/rng.hpp"
#include "sim/text.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

namespace {

bool on(const State& s, bool which) { return s.noise.enabled && which; }

// Single pixels whose colour alone tells a screen apart.
const std::array<cv::Point, 8> PROTECTED{HEADER_SAMPLES[0], HEADER_SAMPLES[1], HEADER_SAMPLES[2],
                                             HEADER_SAMPLES[3], HEADER_SAMPLES[4], RESOURCE_SAMPLE,
                                             cv::Point{1122, 587}, cv::Point{1125, 587}};

bool covers_protected(cv::Point c, int r) {
    for (const cv::Point& p : PROTECTED) {
        const int dx = p.x - c.x, dy = p.y - c.y;
        if (dx * dx + dy * dy <= (r + 2) * (r + 2)) return true;
    }
    return false;
}

int count_for(const State& s, int base) { return static_cast<int>(std::lround(base * std::max(0.0, s.noise.amount))); }

}  // namespace

void paint_damage_numbers(cv::Mat& out, const State& s) {
    if (!on(s, s.noise.damage_numbers)) return;
    Rng rng(hash_mix(s.seed, 0xDA, static_cast<std::uint64_t>(s.time * 10)));
    const int n = count_for(s, 14);
    for (int i = 0; i < n; ++i) {
        const int value = 5 + rng.below(180);
        const cv::Point at(rng.below(out.cols - 80) + 20, 130 + rng.below(out.rows - 260));
        const cv::Scalar col = rng.chance(0.5) ? rgb(250, 60, 40) : rgb(255, 150, 30);
        cv::putText(out, std::to_string(value), at, cv::FONT_HERSHEY_DUPLEX, 0.8, rgb(20, 10, 10), 4, cv::LINE_AA);
        cv::putText(out, std::to_string(value), at, cv::FONT_HERSHEY_DUPLEX, 0.8, col, 2, cv::LINE_AA);
    }
}

void paint_particles(cv::Mat& out, const State& s, cv::Rect area) {
    if (!on(s, s.noise.particles)) return;
    Rng rng(hash_mix(s.seed, 0x5A, static_cast<std::uint64_t>(s.time * 10)));
    static const std::array<cv::Scalar, 5> sparks{rgb(255, 240, 160), rgb(255, 170, 60), rgb(180, 240, 255),
                                                  rgb(255, 120, 200), rgb(240, 250, 255)};
    const int n = count_for(s, 40);
    for (int i = 0; i < n; ++i) {
        const cv::Point c(area.x + rng.below(area.width), area.y + rng.below(area.height));
        const int r = 1 + rng.below(3);
        const cv::Scalar col = sparks[static_cast<size_t>(rng.below(static_cast<int>(sparks.size())))];
        if (covers_protected(c, r)) continue;
        cv::circle(out, c, r, col, cv::FILLED, cv::LINE_AA);
        if (rng.chance(0.3)) cv::line(out, c, c + cv::Point(-6 + rng.below(13), -6 + rng.below(13)), col, 1, cv::LINE_AA);
    }
    // Experience gems flying to the character pass over whatever is shown.
    const int gems = count_for(s, 6);
    for (int i = 0; i < gems; ++i) {
        const cv::Point c(area.x + rng.below(area.width), area.y + rng.below(area.height));
        const cv::Mat& g = gem_sprite(rng.chance(0.7) ? GemKind::Blue : GemKind::Cyan);
        if (covers_protected(c, std::max(g.cols, g.rows) / 2 + 1)) continue;
        blit_centered(out, g, c);
    }
}

void paint_magic_circle(cv::Mat& out, const State& s, cv::Point center, int radius) {
    if (!on(s, s.noise.magic_circle)) return;
    const double turn = s.time * 0.6 + static_cast<double>(hash_mix(s.seed, 0xC1) % 628) / 100.0;
    const cv::Scalar red = rgb(200, 30, 40), deep = rgb(120, 10, 24);
    cv::circle(out, center, radius, red, 3, cv::LINE_AA);
    cv::circle(out, center, radius - 14, deep, 2, cv::LINE_AA);
    cv::circle(out, center, radius / 2, red, 2, cv::LINE_AA);
    // A turning star and runes between the rings.
    std::array<cv::Point, 7> star;
    for (int i = 0; i < 7; ++i) {
        const double a = turn + i * 2.0 * std::numbers::pi / 7.0;
        star[static_cast<size_t>(i)] = center + cv::Point(static_cast<int>(std::lround((radius - 14) * std::cos(a))),
                                                          static_cast<int>(std::lround((radius - 14) * std::sin(a))));
    }
    for (int i = 0; i < 7; ++i) cv::line(out, star[static_cast<size_t>(i)], star[static_cast<size_t>((i + 3) % 7)], red, 2, cv::LINE_AA);
    for (int i = 0; i < 24; ++i) {
        const double a = -turn * 1.5 + i * 2.0 * std::numbers::pi / 24.0;
        const cv::Point p = center + cv::Point(static_cast<int>(std::lround((radius - 7) * std::cos(a))),
                                               static_cast<int>(std::lround((radius - 7) * std::sin(a))));
        cv::rectangle(out, cv::Rect(p.x - 3, p.y - 3, 6, 6), i % 2 ? red : deep, cv::FILLED);
    }
}

void paint_weapon_found(cv::Mat& out, const State& s) {
    if (!on(s, s.noise.weapon_found)) return;
    // A small pop-up near the bottom whose red discard button sits where the exit button of the
    // final game-over screen does.
    const cv::Rect panel(620, 610, 360, 200);
    fill_translucent(out, panel, rgb(30, 26, 46), 0.85);
    cv::rectangle(out, panel, rgb(200, 170, 90), 2);
    draw_text_centered(out, "무기 발견!", {800, 640}, {.height = 26, .color = rgb(255, 230, 120)});
    draw_text_centered(out, "새 무기를 가질까요?", {800, 680}, {.height = 18, .color = rgb(230, 230, 240), .font = Font::Regular});
    button(out, cv::Rect(690, 757, 220, 43), rgb(200, 40, 40), rgb(90, 14, 16));
    draw_text_centered(out, "버리기", {800, 778}, {.height = 22, .color = rgb(255, 255, 255)});
}

// The tint stays warm and dark: a cool one could turn the floor behind the pause screen into the
// slate of the pop-ups.
double pause_dim_factor(const State& s) {
    if (!on(s, s.noise.pause_tint)) return 0.5;
    return 0.40 + static_cast<double>(hash_mix(s.seed, 0x71) % 16) / 100.0;
}

cv::Scalar pause_tint(const State& s) {
    if (!on(s, s.noise.pause_tint)) return rgb(8, 6, 10);
    const std::uint64_t h = hash_mix(s.seed, 0x72);
    return rgb(4 + static_cast<int>(h % 12), static_cast<int>((h >> 8) % 8), static_cast<int>((h >> 16) % 12));
}

}  // namespace brakken::sim
