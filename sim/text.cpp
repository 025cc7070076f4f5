#include "sim/text.hpp"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <opencv2/freetype.hpp>
#include <opencv2/imgproc.hpp>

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
    thread_local std::array<cv::Ptr<cv::freetype::FreeType2>, 2> faces;
    auto& slot = faces[font == Font::Bold ? 1 : 0];
    if (!slot) {
        slot = cv::freetype::createFreeType2();
        slot->loadFontData(find_font(font), 0);
    }
    return *slot;
}

}  // namespace

void draw_text(cv::Mat& img, std::string_view text, cv::Point top_left, const TextStyle& style) {
    if (text.empty()) return;
    auto& ft = face(style.font);
    const std::string s(text);
    if (style.outline) {
        ft.putText(img, s, top_left, style.height, *style.outline, style.outline_width, cv::LINE_AA, false);
    }
    ft.putText(img, s, top_left, style.height, style.color, -1, cv::LINE_AA, false);
}

int text_width(std::string_view text, const TextStyle& style) {
    if (text.empty()) return 0;
    int baseline = 0;
    return face(style.font).getTextSize(std::string(text), style.height, -1, &baseline).width;
}

void draw_text_centered(cv::Mat& img, std::string_view text, cv::Point center, const TextStyle& style) {
    const int w = text_width(text, style);
    // The line box's visible letters sit about 0.6 of the height below its top.
    draw_text(img, text, {center.x - w / 2, center.y - style.height * 6 / 10}, style);
}

}  // namespace brakken::sim
