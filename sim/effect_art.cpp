#include "sim/effect_art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <string>

#include <opencv2/imgproc.hpp>

#include "core/per_thread.hpp"
#include "sim/draw.hpp"
#include "sim/icon_pen.hpp"
#include "sim/rng.hpp"
#include "sim/screens.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

namespace {

struct Look {
    cv::Scalar core;  // blue-green-red
    cv::Scalar glow;
};

Look look_of(EffectStyle s) {
    switch (s) {
        case EffectStyle::Whip: return {rgb(255, 250, 236), rgb(196, 210, 236)};
        case EffectStyle::Wand: return {rgb(250, 246, 255), rgb(226, 200, 255)};
        case EffectStyle::Knife: return {rgb(236, 236, 244), rgb(150, 156, 172)};
        case EffectStyle::Axe: return {rgb(190, 190, 200), rgb(130, 90, 56)};
        case EffectStyle::Cross: return {rgb(255, 236, 140), rgb(220, 170, 50)};
        case EffectStyle::Bible: return {rgb(150, 60, 50), rgb(250, 226, 130)};
        case EffectStyle::Fire: return {rgb(255, 226, 110), rgb(240, 96, 30)};
        case EffectStyle::Garlic: return {rgb(255, 236, 236), rgb(236, 170, 190)};
        case EffectStyle::Water: return {rgb(236, 236, 255), rgb(150, 120, 220)};
        case EffectStyle::Rune: return {rgb(236, 255, 236), rgb(190, 255, 200)};
        case EffectStyle::Lightning: return {rgb(255, 255, 220), rgb(250, 230, 90)};
        case EffectStyle::Pentagram: return {rgb(255, 255, 255), rgb(220, 200, 255)};
        case EffectStyle::Cat: return {rgb(210, 206, 200), rgb(130, 126, 120)};
        case EffectStyle::Mana: return {rgb(250, 210, 255), rgb(200, 90, 220)};
        case EffectStyle::Pinion: return {rgb(170, 150, 200), rgb(70, 50, 100)};
        case EffectStyle::Clock: return {rgb(255, 240, 170), rgb(200, 160, 60)};
        case EffectStyle::Laurel: return {rgb(200, 255, 170), rgb(70, 170, 60)};
        case EffectStyle::Flame: return {rgb(255, 200, 90), rgb(230, 70, 30)};
        case EffectStyle::Bird: return {rgb(250, 250, 250), rgb(60, 60, 70)};
        case EffectStyle::Wind: return {rgb(230, 255, 230), rgb(120, 210, 140)};
        case EffectStyle::Bone: return {rgb(245, 240, 222), rgb(190, 180, 160)};
        case EffectStyle::Bomb: return {rgb(255, 210, 120), rgb(220, 40, 50)};
        case EffectStyle::Cart: return {rgb(200, 150, 90), rgb(110, 70, 40)};
        case EffectStyle::Flower: return {rgb(255, 210, 240), rgb(230, 110, 190)};
        case EffectStyle::Robba: return {rgb(240, 220, 180), rgb(160, 120, 70)};
        case EffectStyle::Sword: return {rgb(255, 240, 240), rgb(220, 50, 60)};
        case EffectStyle::Generic: break;
    }
    return {rgb(255, 255, 255), rgb(200, 200, 200)};
}

cv::Point px(cv::Point2d p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

// Draws with `draw` on a copy of the box and lays it back at `alpha`: translucent shapes at the
// cost of their own box only.
template <class Draw>
void translucent(cv::Mat& out, cv::Rect box, double alpha, Draw&& draw) {
    box &= cv::Rect(0, 0, out.cols, out.rows);
    if (box.empty() || alpha <= 0) return;
    struct Layer {
        cv::Mat pixels;
    };
    cv::Mat& layer = core::per_thread<Layer>().pixels;
    cv::Mat roi = out(box);
    roi.copyTo(layer);
    draw(layer, box.tl());
    cv::addWeighted(layer, alpha, roi, 1.0 - alpha, 0.0, roi);
}

cv::Point to_screen(const State& s, cv::Point2d p) { return world_to_screen(s.world, p); }

void paint_slash(cv::Mat& out, const State& s, const WeaponEffect& e, const Look& l) {
    // A crescent that sweeps out from the character and fades.
    const cv::Point a = to_screen(s, e.from), b = to_screen(s, e.to);
    const int len = std::abs(b.x - a.x), h = std::max(6, static_cast<int>(e.radius / 2));
    const int dir = b.x >= a.x ? 1 : -1;
    const cv::Point mid((a.x + b.x) / 2, a.y);
    const double fade = 1.0 - e.progress;
    const cv::Rect box(std::min(a.x, b.x) - 4, a.y - h - 8, len + 8, 2 * h + 16);
    translucent(out, box, 0.85 * fade, [&](cv::Mat& layer, cv::Point o) {
        const cv::Point c = mid - o;
        cv::ellipse(layer, c, cv::Size(len / 2, h), 0, dir > 0 ? 200 : -20, dir > 0 ? 340 : 160, l.glow, std::max(3, h / 2), cv::LINE_AA);
        cv::ellipse(layer, c, cv::Size(len / 2, h), 0, dir > 0 ? 210 : -30, dir > 0 ? 330 : 150, l.core, std::max(2, h / 4), cv::LINE_AA);
        cv::ellipse(layer, c + cv::Point(0, h / 3), cv::Size(len / 2 - 6, h - 2), 0, dir > 0 ? 190 : -10, dir > 0 ? 350 : 170, l.core, 1, cv::LINE_AA);
    });
}

void paint_column(cv::Mat& out, const State& s, const WeaponEffect& e, const Look& l) {
    const cv::Point a = to_screen(s, e.from), b = to_screen(s, e.to);
    const int w = std::max(8, static_cast<int>(e.radius));
    const double fade = std::sin(std::numbers::pi * std::clamp(e.progress, 0.0, 1.0));
    translucent(out, cv::Rect(a.x - w / 2 - 6, a.y, w + 12, b.y - a.y), 0.6 * fade, [&](cv::Mat& layer, cv::Point o) {
        cv::rectangle(layer, cv::Rect(a.x - w / 2 - o.x, 0, w, layer.rows), l.glow, cv::FILLED);
        cv::rectangle(layer, cv::Rect(a.x - w / 6 - o.x, 0, std::max(2, w / 3), layer.rows), l.core, cv::FILLED);
        for (int y = 12; y < layer.rows; y += 37) cv::circle(layer, {a.x - o.x + ((y / 37) % 2 ? w / 3 : -w / 3), y}, 3, l.core, cv::FILLED);
    });
}

void paint_bolt(cv::Mat& out, const State& s, const WeaponEffect& e, const Look& l) {
    const cv::Point2d at = e.from + (e.to - e.from) * std::clamp(e.progress, 0.0, 1.0);
    const cv::Point p = to_screen(s, at);
    cv::Point2d dir = e.to - e.from;
    const double n = std::hypot(dir.x, dir.y);
    dir = n > 1e-6 ? dir / n : cv::Point2d(1, 0);
    const int r = std::clamp(static_cast<int>(e.radius / 2), 3, 18);
    const cv::Point tail = p - px(dir * (r * 3.5));
    switch (e.style) {
        case EffectStyle::Knife:
        case EffectStyle::Pinion: {
            const cv::Point tip = p + px(dir * (r * 2.5));
            cv::line(out, tail, tip, l.glow, 4, cv::LINE_AA);
            cv::line(out, tail, tip, l.core, 2, cv::LINE_AA);
            break;
        }
        case EffectStyle::Rune: {
            const std::array<cv::Point, 4> d{p + cv::Point(0, -r - 3), p + cv::Point(r + 3, 0), p + cv::Point(0, r + 3), p + cv::Point(-r - 3, 0)};
            cv::fillConvexPoly(out, d.data(), 4, l.glow, cv::LINE_AA);
            cv::circle(out, p, std::max(2, r / 2), l.core, cv::FILLED, cv::LINE_AA);
            break;
        }
        case EffectStyle::Cart: {
            cv::rectangle(out, cv::Rect(p.x - r - 4, p.y - r, 2 * r + 8, 2 * r), l.glow, cv::FILLED);
            cv::circle(out, p + cv::Point(-r, r), 3, rgb(40, 40, 40), cv::FILLED);
            cv::circle(out, p + cv::Point(r, r), 3, rgb(40, 40, 40), cv::FILLED);
            break;
        }
        case EffectStyle::Bird: {
            cv::ellipse(out, p, cv::Size(r + 3, r), 0, 0, 360, l.core, cv::FILLED, cv::LINE_AA);
            cv::line(out, p, p + cv::Point(-r - 6, -r - 4), l.glow, 3, cv::LINE_AA);
            cv::line(out, p, p + cv::Point(r + 6, -r - 4), l.glow, 3, cv::LINE_AA);
            break;
        }
        default: {
            // A glowing ball with a fading trail behind it.
            cv::line(out, tail, p, l.glow, std::max(2, r), cv::LINE_AA);
            cv::circle(out, p, r + 2, l.glow, cv::FILLED, cv::LINE_AA);
            cv::circle(out, p, std::max(2, r - 1), l.core, cv::FILLED, cv::LINE_AA);
            break;
        }
    }
}

void paint_spin(cv::Mat& out, const State& s, const WeaponEffect& e, const Look& l) {
    // Thrown things rise in an arc as they fly and turn over and over.
    const double t = std::clamp(e.progress, 0.0, 1.0);
    cv::Point2d at = e.from + (e.to - e.from) * t;
    at.y -= 120.0 * std::sin(std::numbers::pi * t);
    const cv::Point p = to_screen(s, at);
    const double a = t * 4 * std::numbers::pi;
    const int r = std::clamp(static_cast<int>(e.radius), 8, 24);
    const cv::Point u(static_cast<int>(std::lround(r * std::cos(a))), static_cast<int>(std::lround(r * std::sin(a))));
    const cv::Point v(-u.y, u.x);
    if (e.style == EffectStyle::Cross) {
        cv::line(out, p - u, p + u, l.glow, 6, cv::LINE_AA);
        cv::line(out, p - v / 2, p + v / 2, l.glow, 6, cv::LINE_AA);
        cv::line(out, p - u, p + u, l.core, 2, cv::LINE_AA);
    } else if (e.style == EffectStyle::Bone) {
        cv::line(out, p - u, p + u, l.core, 4, cv::LINE_AA);
        cv::circle(out, p - u, 4, l.core, cv::FILLED, cv::LINE_AA);
        cv::circle(out, p + u, 4, l.core, cv::FILLED, cv::LINE_AA);
    } else {
        cv::line(out, p - u, p + u, l.glow, 4, cv::LINE_AA);  // the handle
        cv::ellipse(out, p + u, cv::Size(r / 2 + 2, r / 3 + 2), a * 180 / std::numbers::pi, 0, 360, l.core, cv::FILLED, cv::LINE_AA);
    }
}

void paint_blast(cv::Mat& out, const State& s, const WeaponEffect& e, const Look& l) {
    const cv::Point p = to_screen(s, e.to);
    const double t = std::clamp(e.progress, 0.0, 1.0);
    const int r = std::max(6, static_cast<int>(e.radius * (0.6 + 0.4 * t)));
    const cv::Rect box(p.x - r - 4, p.y - r - 4, 2 * r + 8, 2 * r + 8);
    const bool pool = e.style == EffectStyle::Water || e.style == EffectStyle::Cat || e.style == EffectStyle::Flower;
    translucent(out, box, pool ? 0.55 * (1 - 0.5 * t) : 0.8 * (1 - t), [&](cv::Mat& layer, cv::Point o) {
        const cv::Point c = p - o;
        if (pool) {
            cv::ellipse(layer, c, cv::Size(r, r * 2 / 3), 0, 0, 360, l.glow, cv::FILLED, cv::LINE_AA);
            cv::ellipse(layer, c, cv::Size(r * 2 / 3, r / 2), 0, 0, 360, l.core, 2, cv::LINE_AA);
            for (int k = 0; k < 5; ++k) {
                const double a = k * 1.3 + t * 3;
                cv::circle(layer, c + cv::Point(static_cast<int>(r * 0.6 * std::cos(a)), static_cast<int>(r * 0.35 * std::sin(a))), 3, l.core,
                           cv::FILLED);
            }
        } else {
            cv::circle(layer, c, r, l.glow, cv::FILLED, cv::LINE_AA);
            cv::circle(layer, c, std::max(3, r * 2 / 3), l.core, cv::FILLED, cv::LINE_AA);
            cv::circle(layer, c, r, l.core, 2, cv::LINE_AA);
        }
    });
}

void paint_strike(cv::Mat& out, const State& s, const WeaponEffect& e, const Look& l) {
    // A jagged bolt from high above down to the target, and a flash where it lands.
    const cv::Point a = to_screen(s, e.from), b = to_screen(s, e.to);
    Rng rng(hash_mix(static_cast<std::uint64_t>(e.to.x * 31 + e.to.y), 0x1A));
    std::array<cv::Point, 8> pts;
    for (int i = 0; i < 8; ++i) {
        const double t = i / 7.0;
        pts[static_cast<std::size_t>(i)] = a + (b - a) * t + cv::Point(i == 0 || i == 7 ? 0 : rng.below(31) - 15, 0);
    }
    for (int i = 0; i < 7; ++i) {
        cv::line(out, pts[static_cast<std::size_t>(i)], pts[static_cast<std::size_t>(i + 1)], l.glow, 5, cv::LINE_AA);
        cv::line(out, pts[static_cast<std::size_t>(i)], pts[static_cast<std::size_t>(i + 1)], l.core, 2, cv::LINE_AA);
    }
    cv::circle(out, b, std::max(8, static_cast<int>(e.radius * 0.7)), l.core, 3, cv::LINE_AA);
}

void paint_ring(cv::Mat& out, const State& s, const WeaponEffect& e, const Look& l) {
    const cv::Point c = to_screen(s, e.to);
    const int r = static_cast<int>(60 + e.radius * e.progress);
    cv::circle(out, c, r, l.glow, 10, cv::LINE_AA);
    cv::circle(out, c, r, l.core, 3, cv::LINE_AA);
    std::array<cv::Point, 5> star;
    for (int i = 0; i < 5; ++i) {
        const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        star[static_cast<std::size_t>(i)] = c + cv::Point(static_cast<int>(r * 0.8 * std::cos(a)), static_cast<int>(r * 0.8 * std::sin(a)));
    }
    for (int i = 0; i < 5; ++i) cv::line(out, star[static_cast<std::size_t>(i)], star[static_cast<std::size_t>((i + 1) % 5)], l.core, 2, cv::LINE_AA);
}

const cv::Mat& book_sprite() {
    static const cv::Mat book = [] {
        Pen p(22, 26);
        p.rect(2, 2, 20, 24, Pen::c(150, 54, 44));
        p.rect(4, 2, 6, 24, Pen::c(240, 210, 110));
        p.rect(8, 8, 18, 11, Pen::c(240, 210, 110));
        p.rect(18, 4, 21, 22, Pen::c(248, 244, 230));
        return p.finish();
    }();
    return book;
}

// The digits of a damage number: white with a dark rim, kept as sprites so that a screenful of
// numbers costs a few small copies.
const cv::Mat& digit_sprite(int digit) {
    static std::mutex mutex;
    static std::array<cv::Mat, 10> digits;
    std::lock_guard lock(mutex);
    cv::Mat& d = digits[static_cast<std::size_t>(digit)];
    if (d.empty()) {
        const std::string text = std::to_string(digit);
        int base = 0;
        const cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_DUPLEX, 0.55, 2, &base);
        cv::Mat color(size.height + 8, size.width + 6, CV_8UC3, cv::Scalar::all(0));
        cv::Mat alpha(color.size(), CV_8UC1, cv::Scalar(0));
        const cv::Point at(3, size.height + 3);
        cv::putText(alpha, text, at, cv::FONT_HERSHEY_DUPLEX, 0.55, cv::Scalar(255), 3, cv::LINE_AA);
        cv::putText(color, text, at, cv::FONT_HERSHEY_DUPLEX, 0.55, rgb(255, 255, 255), 1, cv::LINE_AA);
        d.create(color.size(), CV_8UC4);
        for (int y = 0; y < d.rows; ++y) {
            for (int x = 0; x < d.cols; ++x) {
                const cv::Vec3b c = color.at<cv::Vec3b>(y, x);
                const int a = alpha.at<uchar>(y, x);
                // Premultiplied: the rim is black, the figure white.
                d.at<cv::Vec4b>(y, x) = cv::Vec4b(std::min<int>(c[0], a), std::min<int>(c[1], a), std::min<int>(c[2], a), static_cast<uchar>(a));
            }
        }
    }
    return d;
}

}  // namespace

void paint_ground_effects(cv::Mat& out, const State& s) {
    const World& w = s.world;
    const int frame = static_cast<int>(std::floor(s.time * 6.0)) & 1;
    for (const LightSource& l : w.lights) blit_centered(out, brazier_sprite(frame), to_screen(s, l.pos));
    for (const Coin& c : w.coins) blit_centered(out, coin_sprite(c.bag), to_screen(s, c.pos));
    // Auras around the character: three turning rings, faint inside.
    const cv::Point c = to_screen(s, w.camera);
    for (const Aura& a : w.auras) {
        const Look l = look_of(a.style);
        const int r = std::max(10, static_cast<int>(a.radius));
        translucent(out, cv::Rect(c.x - r - 3, c.y - r - 3, 2 * r + 6, 2 * r + 6), 0.28, [&](cv::Mat& layer, cv::Point o) {
            cv::circle(layer, c - o, r, l.glow, cv::FILLED, cv::LINE_AA);
        });
        const double turn = s.time * 60.0;
        for (int k = 0; k < 3; ++k) {
            const int rr = r - k * std::max(4, r / 6);
            cv::ellipse(out, c, cv::Size(rr, rr), turn * (k % 2 ? -1 : 1), 0, 300, l.core, 1, cv::LINE_AA);
        }
    }
}

void paint_weapon_effects(cv::Mat& out, const State& s) {
    for (const WeaponEffect& e : s.world.effects) {
        const Look l = look_of(e.style);
        switch (e.shape) {
            case EffectShape::Slash: paint_slash(out, s, e, l); break;
            case EffectShape::Column: paint_column(out, s, e, l); break;
            case EffectShape::Bolt: paint_bolt(out, s, e, l); break;
            case EffectShape::Spin: paint_spin(out, s, e, l); break;
            case EffectShape::Blast: paint_blast(out, s, e, l); break;
            case EffectShape::Strike: paint_strike(out, s, e, l); break;
            case EffectShape::Ring: paint_ring(out, s, e, l); break;
        }
    }
    for (const OrbitItem& o : s.world.orbits) blit_centered(out, book_sprite(), to_screen(s, o.pos));
}

void paint_hit_numbers(cv::Mat& out, const State& s) {
    for (const DamageNumber& n : s.world.damage_numbers) {
        const std::string text = std::to_string(std::max(0, n.value));
        int width = 0;
        for (char ch : text) width += digit_sprite(ch - '0').cols - 5;
        cv::Point at = to_screen(s, n.pos) - cv::Point(width / 2, 0);
        const double opacity = n.age < 0.7 ? 1.0 : std::max(0.0, (1.0 - n.age) / 0.3);
        for (char ch : text) {
            const cv::Mat& d = digit_sprite(ch - '0');
            blit(out, d, at, opacity);
            at.x += d.cols - 5;
        }
    }
}

}  // namespace brakken::sim
