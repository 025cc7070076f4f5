#pragma once
// Text on the simulator's screens, Korean included, drawn with a TrueType font (Nanum Gothic on
// Linux, Malgun Gothic on Windows). The look is deterministic for a given font file.

#include <optional>
#include <string_view>

#include <opencv2/core.hpp>

namespace brakken::sim {

enum class Font { Regular, Bold };

struct TextStyle {
    int height = 20;                         // pixels of the font's em box
    cv::Scalar color{255, 255, 255};         // blue-green-red
    Font font = Font::Bold;
    std::optional<cv::Scalar> outline{};     // a darker rim drawn under the letters
    int outline_width = 3;
};

// `top_left` is the top-left corner of the line's box (ascent included).
void draw_text(cv::Mat& img, std::string_view text, cv::Point top_left, const TextStyle& style);
void draw_text_centered(cv::Mat& img, std::string_view text, cv::Point center, const TextStyle& style);
int text_width(std::string_view text, const TextStyle& style);

}  // namespace brakken::sim
