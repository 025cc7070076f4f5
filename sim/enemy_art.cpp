// The enemies' own art: thirteen looks, two frames each (a wing beat, a step), drawn with the
// pen at about the size the game's units take on a 1600 x 900 window, with a dark outline and
// shading. Bosses use the same looks, scaled; a hit shows the sprite white for a moment.
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icon_pen.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

namespace {

const auto c = Pen::c;

cv::Scalar with_alpha(const cv::Scalar& col, int a) { return cv::Scalar(col[0], col[1], col[2], a); }

cv::Mat make_enemy(EnemyKind kind, int frame) {
    const double beat = frame == 0 ? 0.0 : 1.0;
    switch (kind) {
        case EnemyKind::Bat: {
            Pen p(56, 38);
            const double tip = 5 + 10 * beat;
            const cv::Scalar wing = c(112, 44, 128), rib = c(184, 100, 200), body = c(46, 22, 58);
            p.poly({{28, 17}, {2, tip}, {7, 24}, {14, 19}, {19, 29}, {24, 22}}, wing);
            p.poly({{28, 17}, {54, tip}, {49, 24}, {42, 19}, {37, 29}, {32, 22}}, wing);
            p.line(4, tip + 2, 17, 19, 1.2, rib);
            p.line(52, tip + 2, 39, 19, 1.2, rib);
            p.line(8, tip + 6, 19, 25, 1.0, rib);
            p.line(48, tip + 6, 37, 25, 1.0, rib);
            p.ellipse(28, 21, 7, 10, 0, body);
            p.poly({{22, 13}, {24, 6}, {26, 13}}, body);
            p.poly({{34, 13}, {32, 6}, {30, 13}}, body);
            p.disc(25, 18, 2.0, c(255, 50, 40));
            p.disc(31, 18, 2.0, c(255, 50, 40));
            p.poly({{26, 25}, {27, 29}, {28, 25}}, c(250, 250, 240));
            p.poly({{29, 25}, {30, 29}, {31, 25}}, c(250, 250, 240));
            return p.finish();
        }
        case EnemyKind::Skeleton: {
            Pen p(40, 60);
            const cv::Scalar bone = c(238, 232, 214), shade = c(176, 168, 150), dark = c(24, 18, 22);
            p.disc(20, 11, 9, bone);
            p.ellipse(20, 17, 6, 3, 0, bone);
            p.disc(16.5, 11, 2.6, dark);
            p.disc(23.5, 11, 2.6, dark);
            p.poly({{19, 15}, {20, 13}, {21, 15}}, dark);
            for (int i = 0; i < 4; ++i) p.line(17 + 2 * i, 19, 17 + 2 * i, 21, 0.8, dark);
            p.line(20, 21, 20, 42, 3, bone);
            for (int i = 0; i < 4; ++i) p.arc(20, 26 + 4.2 * i, 7, 200, 340, 1.6, i % 2 ? shade : bone);
            p.ellipse(20, 42, 7, 3, 0, bone);
            p.line(16, 43, 13 - 3 * beat, 58, 3, bone);
            p.line(24, 43, 27 + 3 * beat, 58, 3, bone);
            p.line(12, 24, 6, 38 - 4 * beat, 2.5, bone);
            p.line(28, 24, 34, 38 + 4 * beat, 2.5, bone);
            p.disc(6, 39 - 4 * beat, 2, shade);
            p.disc(34, 39 + 4 * beat, 2, shade);
            return p.finish();
        }
        case EnemyKind::Zombie: {
            Pen p(40, 60);
            const cv::Scalar skin = c(118, 168, 84), cloth = c(122, 86, 56), dark = c(70, 44, 26);
            p.line(15, 44, 13 - 3 * beat, 58, 4.5, c(58, 66, 104));
            p.line(25, 44, 27 + 3 * beat, 58, 4.5, c(58, 66, 104));
            p.poly({{10, 20}, {30, 20}, {29, 45}, {11, 45}}, cloth);
            p.line(12, 26, 26, 40, 1.6, dark);
            p.line(26, 24, 16, 33, 1.2, dark);
            p.rect(10, 42, 30, 45, dark);
            p.disc(20, 12, 9, skin);
            p.ellipse(20, 16, 7, 4, 0, c(96, 140, 66));
            p.disc(16.5, 11, 2.2, c(250, 238, 70));
            p.disc(23.5, 11, 2.2, c(250, 238, 70));
            p.line(16, 17, 24, 17, 1.2, c(60, 30, 20));
            p.line(10, 23, 0, 26 + 3 * beat, 4, skin);
            p.line(30, 23, 40, 26 - 3 * beat, 4, skin);
            return p.finish();
        }
        case EnemyKind::Mummy: {
            Pen p(40, 62);
            const cv::Scalar wrap = c(222, 206, 166), line = c(140, 118, 86);
            p.line(15, 46, 14 - 2 * beat, 61, 5, wrap);
            p.line(25, 46, 26 + 2 * beat, 61, 5, wrap);
            p.ellipse(20, 31, 11, 20, 0, wrap);
            p.disc(20, 12, 9, wrap);
            for (int i = 0; i < 9; ++i) p.line(9, 6 + 5.5 * i, 31, 9 + 5.5 * i, 1.4, line);
            p.rect(13, 10, 27, 14, c(40, 28, 20));
            p.disc(16.5, 12, 1.9, c(255, 90, 30));
            p.disc(23.5, 12, 1.9, c(255, 90, 30));
            p.line(9, 24, 1 + 3 * beat, 31, 4, wrap);
            p.line(31, 24, 39 - 3 * beat, 31, 4, wrap);
            p.line(2 + 3 * beat, 30, 0, 37, 1.5, wrap);
            return p.finish();
        }
        case EnemyKind::Imp: {
            Pen p(46, 50);
            const cv::Scalar red = c(214, 52, 34), dark = c(150, 30, 24);
            p.line(30, 38, 43, 46 - 5 * beat, 2.4, dark);
            p.poly({{41, 44 - 5 * beat}, {46, 47 - 5 * beat}, {42, 49 - 5 * beat}}, dark);
            p.poly({{6, 28}, {14, 22}, {13, 36}}, c(250, 140, 40));
            p.poly({{40, 28}, {32, 22}, {33, 36}}, c(250, 140, 40));
            p.ellipse(23, 34, 10, 11, 0, dark);
            p.disc(23, 18, 10, red);
            p.poly({{14, 12}, {14, 2}, {19, 10}}, c(250, 226, 110));
            p.poly({{32, 12}, {32, 2}, {27, 10}}, c(250, 226, 110));
            p.disc(19, 17, 2.4, c(255, 250, 120));
            p.disc(27, 17, 2.4, c(255, 250, 120));
            p.arc(23, 21, 5, 20, 160, 1.4, c(60, 10, 10));
            p.line(17, 44, 15 - 2 * beat, 49, 3, dark);
            p.line(29, 44, 31 + 2 * beat, 49, 3, dark);
            return p.finish();
        }
        case EnemyKind::Flower: {
            Pen p(50, 52);
            for (int i = 0; i < 7; ++i) {
                const double a = i * 2 * std::numbers::pi / 7 + beat * 0.25;
                p.ellipse(25 + 12 * std::cos(a), 20 + 12 * std::sin(a), 8, 5, a * 180 / std::numbers::pi, c(232, 64, 168));
            }
            p.disc(25, 20, 8, c(250, 220, 50));
            p.ellipse(25, 22, 6, 3.5 + 1.5 * beat, 0, c(110, 20, 30));
            for (int i = 0; i < 4; ++i) p.poly({{21.0 + 2.6 * i, 19}, {22.3 + 2.6 * i, 22}, {23.6 + 2.6 * i, 19}}, c(250, 250, 240));
            p.line(25, 29, 25, 51, 3.5, c(44, 150, 56));
            p.leaf(17, 42, 12, 5, -30, c(64, 184, 64));
            p.leaf(33, 46, 12, 5, 210, c(64, 184, 64));
            return p.finish();
        }
        case EnemyKind::Elemental: {
            Pen p(48, 54);
            const cv::Scalar dust = c(150, 130, 104), light = c(196, 178, 146), dark = c(96, 80, 64);
            for (int i = 0; i < 6; ++i) {
                const double a = i * std::numbers::pi / 3 + beat * 0.5;
                p.disc(24 + 11 * std::cos(a), 26 + 9 * std::sin(a), 9, i % 2 ? dust : light);
            }
            p.disc(24, 24, 12, dust);
            p.arc(24, 26, 16, 200 + 40 * beat, 320 + 40 * beat, 2, light);
            p.arc(24, 26, 19, 20 + 40 * beat, 140 + 40 * beat, 2, dark);
            p.poly({{16, 44}, {24, 53}, {32, 44}}, dark);
            p.disc(19.5, 22, 2.6, c(255, 230, 120));
            p.disc(28.5, 22, 2.6, c(255, 230, 120));
            return p.finish();
        }
        case EnemyKind::Ghost: {
            Pen p(44, 54);
            const cv::Scalar sheet = with_alpha(c(228, 234, 248), 210), shade = with_alpha(c(184, 188, 214), 220);
            p.disc(22, 18, 14, sheet);
            p.rect(8, 18, 36, 42, sheet);
            for (int i = 0; i < 4; ++i) p.disc(11.5 + 7 * i, 42 + 2 * ((i + frame) % 2), 3.6, sheet);
            p.arc(22, 24, 12, 20, 160, 2, shade);
            p.ellipse(17, 17, 2.6, 4, 0, c(30, 30, 60));
            p.ellipse(27, 17, 2.6, 4, 0, c(30, 30, 60));
            p.ellipse(22, 28, 3, 2 + 2 * beat, 0, c(40, 40, 80));
            p.line(8, 26, 2, 30 + 4 * beat, 3, sheet);
            p.line(36, 26, 42, 30 - 4 * beat, 3, sheet);
            return p.finish();
        }
        case EnemyKind::Medusa: {
            Pen p(46, 46);
            const cv::Scalar face = c(168, 206, 150), snake = c(60, 150, 70), dark = c(24, 80, 40);
            for (int i = 0; i < 7; ++i) {
                const double a = std::numbers::pi * (1.1 + 0.8 * i / 6.0);
                const double wave = (i + frame) % 2 ? 3 : -3;
                p.line(23 + 10 * std::cos(a), 22 + 10 * std::sin(a), 23 + 20 * std::cos(a) + wave, 22 + 20 * std::sin(a), 3.4, snake);
                p.disc(23 + 20 * std::cos(a) + wave, 22 + 20 * std::sin(a), 2.6, dark);
            }
            p.disc(23, 25, 12, face);
            p.ellipse(18.5, 23, 3, 2.2, 0, c(250, 250, 90));
            p.ellipse(27.5, 23, 3, 2.2, 0, c(250, 250, 90));
            p.disc(18.5, 23, 1.2, c(10, 10, 10));
            p.disc(27.5, 23, 1.2, c(10, 10, 10));
            p.arc(23, 29, 4, 20, 160, 1.5, c(120, 20, 40));
            return p.finish();
        }
        case EnemyKind::Lion: {
            Pen p(50, 50);
            const cv::Scalar mane = c(206, 120, 36), face = c(240, 196, 96), dark = c(110, 56, 16);
            for (int i = 0; i < 12; ++i) {
                const double a = i * std::numbers::pi / 6 + beat * 0.15;
                p.disc(25 + 16 * std::cos(a), 25 + 16 * std::sin(a), 7, i % 2 ? mane : c(180, 96, 26));
            }
            p.disc(25, 25, 14, face);
            p.disc(20, 22, 2.6, c(40, 20, 10));
            p.disc(30, 22, 2.6, c(40, 20, 10));
            p.poly({{22, 27}, {28, 27}, {25, 31}}, dark);
            p.arc(25, 31, 5, 20, 160, 1.6, dark);
            p.poly({{21, 33}, {22, 37}, {23, 33}}, c(250, 250, 240));
            p.poly({{27, 33}, {28, 37}, {29, 33}}, c(250, 250, 240));
            return p.finish();
        }
        case EnemyKind::Knight: {
            Pen p(46, 62);
            const cv::Scalar steel = c(150, 160, 180), dark = c(70, 76, 96), cape = c(150, 30, 40);
            p.poly({{10, 18}, {36, 18}, {40, 50}, {6, 50}}, cape);
            p.line(17, 46, 15 - 2 * beat, 61, 5, dark);
            p.line(29, 46, 31 + 2 * beat, 61, 5, dark);
            p.rect(12, 16, 34, 46, steel);
            p.line(23, 16, 23, 46, 1.4, dark);
            p.rect(12, 30, 34, 33, dark);
            p.rect(15, 10, 31, 16, dark);  // the neck, headless
            p.line(12, 22, 5, 38 + 2 * beat, 4, steel);
            p.disc(5, 40 + 2 * beat, 6, c(200, 180, 160));  // its head, carried
            p.disc(3.5, 39 + 2 * beat, 1.3, c(200, 20, 20));
            p.line(34, 22, 42, 8 - 3 * beat, 3, dark);
            p.line(42, 8 - 3 * beat, 44, 0, 2, c(220, 224, 236));
            return p.finish();
        }
        case EnemyKind::Witch: {
            Pen p(46, 64);
            const cv::Scalar robe = c(116, 46, 140), dark = c(56, 20, 70), skin = c(150, 200, 130);
            p.line(2, 56 - 2 * beat, 44, 44 - 2 * beat, 2.4, c(130, 86, 40));
            p.poly({{8, 56}, {23, 22}, {38, 56}}, robe);
            p.poly({{13, 56}, {23, 34}, {33, 56}}, dark);
            p.disc(23, 20, 7, skin);
            p.ellipse(23, 14, 14, 3, 0, dark);
            p.poly({{14, 13}, {32, 13}, {27, 1 + beat}}, dark);
            p.disc(20.5, 20, 1.5, c(250, 60, 30));
            p.disc(25.5, 20, 1.5, c(250, 60, 30));
            p.line(15, 32, 6, 40 + 3 * beat, 3, robe);
            p.line(31, 32, 40, 38 - 3 * beat, 3, robe);
            p.star(41, 37 - 3 * beat, 4, 1.6, 5, 0, c(250, 240, 150));
            return p.finish();
        }
        case EnemyKind::Reaper: {
            Pen p(60, 80);
            const cv::Scalar robe = c(30, 24, 38), edge = c(70, 60, 84), bone = c(236, 232, 220);
            p.line(48, 2, 50, 78, 2.6, c(120, 96, 70));
            p.arc(34, 10, 18, 190, 330, 3.6, c(210, 216, 230));
            p.poly({{12, 78}, {30, 18}, {48, 78}}, robe);
            p.poly({{18, 78}, {30, 40}, {42, 78}}, edge);
            p.disc(30, 20, 11, robe);
            p.disc(30, 22, 7, bone);
            p.disc(27.5, 21, 2, c(200, 10, 20));
            p.disc(32.5, 21, 2, c(200, 10, 20));
            p.line(18, 36, 46, 30 + 2 * beat, 3, robe);
            p.disc(47, 30 + 2 * beat, 2.4, bone);
            return p.finish();
        }
    }
    return {};
}

// The game's units are pixel art shown at twice their size: the drawing is brought down to half
// size with its alpha made hard and its colours stepped, then doubled back pixel for pixel.
cv::Mat pixelated(const cv::Mat& smooth) {
    cv::Mat half;
    cv::resize(smooth, half, cv::Size((smooth.cols + 1) / 2, (smooth.rows + 1) / 2), 0, 0, cv::INTER_AREA);
    for (int y = 0; y < half.rows; ++y) {
        auto* px = half.ptr<cv::Vec4b>(y);
        for (int x = 0; x < half.cols; ++x) {
            const int a = px[x][3];
            if (a < 96) {
                px[x] = cv::Vec4b(0, 0, 0, 0);
                continue;
            }
            // Back to straight colour, stepped to 16 levels, opaque (premultiplied with alpha 255).
            for (int ch = 0; ch < 3; ++ch) {
                const int straight = std::min(255, px[x][ch] * 255 / a);
                px[x][ch] = static_cast<uchar>(std::min(255, (straight / 16) * 16 + 8));
            }
            px[x][3] = 255;
        }
    }
    cv::Mat out;
    cv::resize(half, out, cv::Size(half.cols * 2, half.rows * 2), 0, 0, cv::INTER_NEAREST);
    return out;
}

// A sprite's silhouette in white, for the moment after a hit.
cv::Mat whitened(const cv::Mat& sprite) {
    cv::Mat out = sprite.clone();
    for (int y = 0; y < out.rows; ++y) {
        auto* px = out.ptr<cv::Vec4b>(y);
        for (int x = 0; x < out.cols; ++x) px[x] = cv::Vec4b(px[x][3], px[x][3], px[x][3], px[x][3]);  // premultiplied white
    }
    return out;
}

}  // namespace

const cv::Mat& enemy_sprite(EnemyKind kind, int frame, double scale, bool flash, bool flip) {
    // Sizes are kept to a tenth, so a handful of boss sizes make a handful of sprites.
    const int tenths = std::clamp(static_cast<int>(std::lround(scale * 10)), 3, 60);
    using Key = std::tuple<int, int, int, bool, bool>;
    static std::mutex mutex;
    static std::map<Key, cv::Mat> cache;
    const Key key{static_cast<int>(kind), frame & 1, tenths, flash, flip};
    std::lock_guard lock(mutex);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    cv::Mat s = pixelated(make_enemy(kind, frame & 1));
    if (tenths != 10) {
        cv::Mat big;
        cv::resize(s, big, cv::Size(), tenths / 10.0, tenths / 10.0, cv::INTER_NEAREST);
        s = big;
    }
    if (flip) cv::flip(s, s, 1);
    if (flash) s = whitened(s);
    return cache.emplace(key, s).first->second;
}

}  // namespace brakken::sim
