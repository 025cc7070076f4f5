/*
 * Estimates the HP left by sorting each column of HP_BAR into red, dark or neither, then answers
 * 1.0 unless the columns together look like a bar.
 */
#include "recognition/hp.hpp"

#include "recognition/pixels.hpp"
#include "recognition/regions.hpp"

namespace brakken::recognition {

namespace {
constexpr double HP_MIN_BAR_SHARE = 0.8;  // red-or-dark columns needed for a bar
constexpr int HP_MAX_FIRST_RED = 2;       // the red must start at the bar's left edge
}  // namespace

double hp_ratio(const RgbFrame& img) {
    const cv::Mat arr = _to_array(img);
    const Rect& bar = HP_BAR;
    if (!_inside(arr, bar)) return 1.0;

    int red_columns = 0;
    int bar_columns = 0;  // red or dark
    int first_red = -1;
    for (int c = 0; c < bar.width(); ++c) {
        bool red = false;
        bool dark = false;
        for (int y = bar.y0; y < bar.y1; ++y) {
            const cv::Vec3b& p = arr.at<cv::Vec3b>(y, bar.x0 + c);
            const int r = p[0], g = p[1], b = p[2];
            red = red || (r > 120 && r > 2 * g && r > 2 * b);
            dark = dark || (r < 60 && g < 60 && b < 60);
        }
        if (red && first_red < 0) first_red = c;
        red_columns += red ? 1 : 0;
        bar_columns += (red || dark) ? 1 : 0;
    }
    // Must come before the edge test: with no red, first_red is still -1 and would pass it.
    if (red_columns == 0) return 1.0;
    // HP_BAR is 60 columns wide, so at least 48 must be red or dark; 30 red and 30 dark columns
    // pass and give 0.5.
    if (bar_columns < HP_MIN_BAR_SHARE * bar.width()) return 1.0;
    if (first_red > HP_MAX_FIRST_RED) return 1.0;
    return static_cast<double>(red_columns) / bar.width();
}

}  // namespace brakken::recognition
