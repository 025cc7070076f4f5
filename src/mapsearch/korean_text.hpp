#pragma once
// Labels in Korean on pictures. OpenCV's own text drawing turns Hangul into question marks, so
// a TrueType font with Hangul is drawn through OpenCV's FreeType module.

#include <memory>
#include <string_view>

#include <opencv2/core.hpp>

namespace cv::freetype {
class FreeType2;
}

namespace brakken::mapsearch {

// A loaded font of one size. Without a Hangul font, `face` is null and OpenCV's own text
// drawing is used (Hangul then shows as question marks).
struct Font {
    std::shared_ptr<cv::freetype::FreeType2> face;
    int size = 16;
};

// The font for `size`, loaded on first request and kept for the life of the process.
const Font& _font(int size = 16);

// Draws `text` (UTF-8; line breaks start new lines below) into a blue-green-red picture in
// place, its top-left corner at `pos`, in `color_bgr`.
void put_korean(cv::Mat& img_bgr, std::string_view text, cv::Point pos, const cv::Scalar& color_bgr, int size = 16);

}  // namespace brakken::mapsearch
