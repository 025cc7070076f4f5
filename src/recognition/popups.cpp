/*
 * Tells the pop-ups apart and cuts out their option boxes by counting or comparing colours at
 * fixed places. Each function taking a frame first converts it with `_to_array`, and the pixel
 * tests then work on that array. The slate header says that a pop-up is open, and gold along a
 * box's top row says that the box is there. That same box test separates level-up from treasure
 * and sets how many boxes are cropped.
 */
#include "recognition/popups.hpp"

namespace brakken::recognition {

namespace {

constexpr Rgb HEADER_COLOR{75, 79, 116};
constexpr int GOLD_RUN_THRESHOLD = 100;
constexpr Range EVO_X_OFFSET{0, 140};
constexpr Rgb ALWAYS_BG{150, 150, 40};

constexpr Point RESOURCE_PANEL_SAMPLE{1300, 240};
// The marker area is 140 x 26 = 3640 pixels, so 2% is 72.8 and at least 73 gold pixels are needed.
constexpr double EVO_MIN_SHARE = 0.02;
constexpr int ALWAYS_BG_TOL = 30;

// A negative index becomes a huge unsigned value in the cast, so `at` throws for it too. Callers
// use this before touching the frame, so a bad index throws even on an empty picture.
Range box_y(int index) { return BOX_Y_RANGES.at(static_cast<std::size_t>(index)); }

// A crop of the picture clipped to its bounds, as an own copy so it outlives the frame.
cv::Mat clipped_copy(const cv::Mat& arr, const Rect& r) {
    if (arr.empty()) return {};
    const cv::Rect area = _cv_rect(r) & cv::Rect(0, 0, arr.cols, arr.rows);
    if (area.empty()) return {};
    return arr(area).clone();
}

// Whether any of the four boxes is there, stopping at the first.
bool any_box(const cv::Mat& arr) {
    for (const Range& y : BOX_Y_RANGES)
        if (_has_gold_border(arr, y)) return true;
    return false;
}

}  // namespace

bool _has_slate_background(const cv::Mat& arr) {
    // All five points must match within the default tolerance of 18 per channel; red, for example,
    // may be 57 to 93.
    for (int x : detail::HEADER_SAMPLE_XS) {
        if (!_inside(arr, x, detail::HEADER_SAMPLE_Y)) return false;
        if (!_close(_px(arr, x, detail::HEADER_SAMPLE_Y), HEADER_COLOR)) return false;
    }
    return true;
}

bool _is_gold(const Rgb& px) {
    const auto [r, g, b] = px;
    return r > 170 && g > 120 && g < 220 && b < 130 && r > g && g > b;
}

int _gold_run_count(const cv::Mat& arr, int y, int x0, int x1) {
    // Column 0 stands for the whole row here; together with the clamping below it keeps the raw
    // row pointer in bounds. An empty column range counts 0.
    if (!_inside(arr, 0, y)) return 0;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, arr.cols);
    const cv::Vec3b* row = arr.ptr<cv::Vec3b>(y);
    int n = 0;
    for (int x = x0; x < x1; ++x) n += _is_gold({row[x][0], row[x][1], row[x][2]}) ? 1 : 0;
    return n;
}

bool _has_gold_border(const cv::Mat& arr, Range y_range) {
    // Only the range's first row is read, row 223 for the top box. The gold pixels need not touch
    // each other: 100 anywhere among the 517 columns are enough.
    return _gold_run_count(arr, y_range.a, BOX_X.a, BOX_X.b) >= GOLD_RUN_THRESHOLD;
}

int count_option_boxes(const RgbFrame& img) {
    const cv::Mat arr = _to_array(img);
    int n = 0;
    for (const Range& y : BOX_Y_RANGES) n += _has_gold_border(arr, y) ? 1 : 0;
    return n;
}

bool is_levelup_popup(const RgbFrame& img) {
    const cv::Mat arr = _to_array(img);
    return _has_slate_background(arr) && any_box(arr);
}

bool is_treasure_popup(const RgbFrame& img) {
    const cv::Mat arr = _to_array(img);
    return _has_slate_background(arr) && !any_box(arr);
}

bool has_resource_buttons(const RgbFrame& img) {
    const cv::Mat arr = _to_array(img);
    const auto [x, y] = RESOURCE_PANEL_SAMPLE;
    if (!_inside(arr, x, y)) return false;
    const auto [r, g, b] = _px(arr, x, y);
    (void)g;
    return b > 150 && b > r + 40;
}

bool has_evo_marker(const RgbFrame& img, int index) {
    const int top = box_y(index).a;
    const cv::Mat arr = _to_array(img);
    const Rect area{TEXT_X.a + EVO_X_OFFSET.a, top + detail::EVO_Y_OFFSET.a,
                             TEXT_X.a + EVO_X_OFFSET.b, top + detail::EVO_Y_OFFSET.b};
    if (!_inside(arr, area)) return false;
    int gold = 0;
    for (int y = area.y0; y < area.y1; ++y) {
        const cv::Vec3b* row = arr.ptr<cv::Vec3b>(y);
        for (int x = area.x0; x < area.x1; ++x) {
            const int r = row[x][0], g = row[x][1], b = row[x][2];
            gold += (r > 170 && g > 100 && g < 210 && b < 120 && r > b + 60) ? 1 : 0;
        }
    }
    return gold > EVO_MIN_SHARE * area.width() * area.height();
}

std::string_view classify_option_kind(const RgbFrame& img, int index) {
    const int top = box_y(index).a;
    const cv::Mat arr = _to_array(img);
    const int x = TEXT_X.a - 30;
    const int y = top + 10;
    // The sample lies 30 pixels left of the text, at (598, 233) for box 0. With a tolerance of 30
    // it accepts red and green of 120 to 180 and blue of 10 to 70.
    if (_inside(arr, x, y) && _close(_px(arr, x, y), ALWAYS_BG, ALWAYS_BG_TOL)) return "always";
    return "normal";
}

OptionCrop crop_option(const RgbFrame& img, int index) {
    const int top = box_y(index).a;
    const cv::Mat arr = _to_array(img);
    const int icon_side = ICON_X.size();
    return {
        clipped_copy(arr, {ICON_X.a, top + 4, ICON_X.b, top + 4 + icon_side}),
        clipped_copy(arr, {TEXT_X.a, top + NAME_TAG_Y_OFFSET.a, TEXT_X.b,
                           top + NAME_TAG_Y_OFFSET.b}),
        clipped_copy(arr, {TEXT_X.a, top + DESC_Y_OFFSET.a, TEXT_X.b,
                           top + DESC_Y_OFFSET.b}),
    };
}

std::vector<OptionCrop> crop_all_options(const RgbFrame& img) {
    const int n = count_option_boxes(img);
    std::vector<OptionCrop> crops;
    crops.reserve(static_cast<std::size_t>(n));
    // Only the number of boxes found is used, not which ones, so this relies on the boxes being
    // filled from the top without a gap.
    for (int i = 0; i < n; ++i) crops.push_back(crop_option(img, i));
    return crops;
}

}  // namespace brakken::recognition
