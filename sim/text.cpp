#include "sim/text.hpp"

#include <algorithm>
#include <array>
#include <compare>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include <opencv2/freetype.hpp>
#include <opencv2/imgproc.hpp>

#include "core/per_thread.hpp"
#include "sim/draw.hpp"

namespace brakken::sim {

namespace {

std::string find_font(Font font) {
    static constexpr std::array<const char*, 3> BOLD{
        "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf", "C:/Windows/Fonts/malgunbd.ttf",
        "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"};
    static constexpr std::array<const char*, 3> REGULAR{
        "/usr/share/fonts/truetype/nanum/NanumGothic.ttf", "C:/Windows/Fonts/malgun.ttf",
        "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"};
    for (const char* path : font == Font::Bold ? BOLD : REGULAR) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    throw std::runtime_error("no Korean font found (install the package fonts-nanum)");
}

// FreeType objects are not shared between threads; each thread loads its own once.
cv::freetype::FreeType2& face(Font font) {
    struct Faces {
        std::array<cv::Ptr<cv::freetype::FreeType2>, 2> regular_bold;
    };
    auto& faces = core::per_thread<Faces>().regular_bold;
    auto& slot = faces[font == Font::Bold ? 1 : 0];
    if (!slot) {
        slot = cv::freetype::createFreeType2();
        slot->loadFontData(find_font(font), 0);
    }
    return *slot;
}

// A line of text as a premultiplied sprite: drawn once on black and once on white, the two
// pictures give each pixel's colour and coverage. The screens repeat the same lines frame after
// frame, so each is drawn by the font engine only once.
struct Key {
    std::string text;
    int height;
    std::array<int, 4> color;
    int font;
    std::array<int, 4> outline;
    int outline_width;
    auto operator<=>(const Key&) const = default;
};

std::array<int, 4> scalar_key(const cv::Scalar& c) {
    return {static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]), static_cast<int>(c[3])};
}

constexpr int PAD = 8;

cv::Mat make_sprite(std::string_view text, const TextStyle& style) {
    auto& ft = face(style.font);
    const std::string s(text);
    int baseline = 0;
    const cv::Size size = ft.getTextSize(s, style.height, -1, &baseline);
    const cv::Size canvas(size.width + 2 * PAD + 2 * style.outline_width, style.height * 3 / 2 + 2 * PAD);
    cv::Mat on_black(canvas, CV_8UC3, cv::Scalar::all(0)), on_white(canvas, CV_8UC3, cv::Scalar::all(255));
    for (cv::Mat* m : {&on_black, &on_white}) {
        if (style.outline) ft.putText(*m, s, {PAD, PAD}, style.height, *style.outline, style.outline_width, cv::LINE_AA, false);
        ft.putText(*m, s, {PAD, PAD}, style.height, style.color, -1, cv::LINE_AA, false);
    }
    cv::Mat sprite(canvas, CV_8UC4);
    for (int y = 0; y < canvas.height; ++y) {
        const auto* b = on_black.ptr<cv::Vec3b>(y);
        const auto* w = on_white.ptr<cv::Vec3b>(y);
        auto* o = sprite.ptr<cv::Vec4b>(y);
        for (int x = 0; x < canvas.width; ++x) {
            const int see_through = (w[x][0] - b[x][0] + w[x][1] - b[x][1] + w[x][2] - b[x][2]) / 3;
            o[x] = cv::Vec4b(b[x][0], b[x][1], b[x][2], static_cast<uchar>(255 - std::clamp(see_through, 0, 255)));
        }
    }
    return sprite;
}

// The lines drawn lately, in two generations: a line found only in the older one moves to the
// newer, and when the newer is full the older is dropped. The lines a screen shows frame after
// frame stay; the numbers that change all the time (the clock, the kills) pass through, and
// however long the game runs the sprites never take more than twice the generation's size.
constexpr std::size_t SPRITE_GENERATION = 512;

const cv::Mat& text_sprite(std::string_view text, const TextStyle& style) {
    struct Sprites {
        std::map<Key, cv::Mat> recent, older;
    };
    auto& [recent, older] = core::per_thread<Sprites>();
    Key key{std::string(text), style.height, scalar_key(style.color), style.font == Font::Bold ? 1 : 0,
            style.outline ? scalar_key(*style.outline) : std::array<int, 4>{-1, -1, -1, -1}, style.outline_width};
    if (const auto it = recent.find(key); it != recent.end()) return it->second;
    if (recent.size() >= SPRITE_GENERATION) {
        older = std::move(recent);
        recent.clear();
    }
    cv::Mat sprite;
    if (const auto it = older.find(key); it != older.end())
        sprite = it->second;
    else
        sprite = make_sprite(text, style);
    return recent.emplace(std::move(key), std::move(sprite)).first->second;
}

}  // namespace

void draw_text(cv::Mat& img, std::string_view text, cv::Point top_left, const TextStyle& style) {
    if (text.empty()) return;
    blit(img, text_sprite(text, style), top_left - cv::Point(PAD, PAD));
}

int text_width(std::string_view text, const TextStyle& style) {
    if (text.empty()) return 0;
    // Centred lines are measured on every frame; the font engine lays each one out only once.
    struct Widths {
        std::map<std::tuple<std::string, int, Font>, int> measured;
    };
    auto& widths = core::per_thread<Widths>().measured;
    std::tuple<std::string, int, Font> key{std::string(text), style.height, style.font};
    if (const auto it = widths.find(key); it != widths.end()) return it->second;
    if (widths.size() > 4096) widths.clear();  // changing numbers must not grow it without end
    int baseline = 0;
    const int width = face(style.font).getTextSize(std::get<0>(key), style.height, -1, &baseline).width;
    widths.emplace(std::move(key), width);
    return width;
}

void draw_text_centered(cv::Mat& img, std::string_view text, cv::Point center, const TextStyle& style) {
    const int w = text_width(text, style);
    // The line box's visible letters sit about 0.6 of the height below its top.
    draw_text(img, text, {center.x - w / 2, center.y - style.height * 6 / 10}, style);
}

}  // namespace brakken::sim
