#include "sim/portraits.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icon_pen.hpp"
#include "sim/rng.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

namespace {

cv::Scalar opaque(const cv::Scalar& c) { return cv::Scalar(c[0], c[1], c[2], 255); }

cv::Mat make_portrait(int index) {
    const CharacterLook& look = character_look(index);
    const std::uint64_t h = hash_mix(static_cast<std::uint64_t>(index), 0x90);
    cv::Mat out(PORTRAIT_SIZE, PORTRAIT_SIZE, CV_8UC3);
    // A backdrop in the accent's hue, with rays that differ from character to character.
    vertical_gradient(out, cv::Rect(0, 0, PORTRAIT_SIZE, PORTRAIT_SIZE), look.accent * 0.55, look.accent * 0.2);
    const int rays = 5 + static_cast<int>(h % 5);
    for (int i = 0; i < rays; ++i) {
        const double a = i * 6.2831853 / rays + static_cast<double>(h % 100) / 50.0;
        cv::line(out, {48, 60}, {48 + static_cast<int>(90 * std::cos(a)), 60 + static_cast<int>(90 * std::sin(a))},
                 look.accent * 0.42, 6, cv::LINE_AA);
    }
    // Bust: shoulders in the robe, face, hair, eyes.
    Pen p(PORTRAIT_SIZE, PORTRAIT_SIZE);
    p.ellipse(48, 100, 40, 26, 0, opaque(look.robe));
    p.rect(38, 60, 58, 80, opaque(look.skin * 0.85));
    p.ellipse(48, 46, 22, 26, 0, opaque(look.skin));
    const int hair_style = static_cast<int>((h >> 8) % 3);
    if (hair_style == 0) {
        p.ellipse(48, 28, 25, 14, 0, opaque(look.hair));
    } else if (hair_style == 1) {
        p.poly({{22, 50}, {24, 22}, {48, 12}, {72, 22}, {74, 50}, {66, 30}, {30, 30}}, opaque(look.hair));
    } else {
        p.ellipse(48, 30, 26, 16, 0, opaque(look.hair));
        p.rect(22, 30, 30, 64, opaque(look.hair));
        p.rect(66, 30, 74, 64, opaque(look.hair));
    }
    p.disc(39, 47, 3.2, Pen::c(30, 24, 30));
    p.disc(57, 47, 3.2, Pen::c(30, 24, 30));
    p.line(42, 62, 54, 62, 2, opaque(look.skin * 0.6));
    p.rect(30, 84, 66, 90, opaque(look.accent));
    blit(out, p.finish(2), {0, 0});
    cv::rectangle(out, cv::Rect(0, 0, PORTRAIT_SIZE, PORTRAIT_SIZE), rgb(20, 16, 24), 2);
    return out;
}

}  // namespace

const cv::Mat& portrait(int character) {
    static std::mutex mutex;
    static std::array<cv::Mat, 16> cache;
    std::lock_guard lock(mutex);
    cv::Mat& slot = cache[static_cast<size_t>(std::clamp(character, 0, 15))];
    if (slot.empty()) slot = make_portrait(std::clamp(character, 0, 15));
    return slot;
}

}  // namespace brakken::sim
