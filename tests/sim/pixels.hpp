#pragma once
// Small pixel readers for the simulator's tests. They restate what the game's pictures promise
// (colours at fixed places, shares of coloured pixels), written from the game's description,
// not taken from any reader of the pictures.

#include <functional>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace brakken::sim::test {

struct Rgb {
    int r, g, b;
};

inline Rgb at(const cv::Mat& bgr, int x, int y) {
    const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
    return {p[2], p[1], p[0]};
}

inline int count_in(const cv::Mat& bgr, cv::Rect r, const std::function<bool(Rgb)>& pred) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) n += pred(at(bgr, x, y)) ? 1 : 0;
    }
    return n;
}

inline bool near(Rgb c, Rgb ref, int tol) {
    return std::abs(c.r - ref.r) <= tol && std::abs(c.g - ref.g) <= tol && std::abs(c.b - ref.b) <= tol;
}

// Best normalised correlation of `templ` inside `area` of `frame`.
inline double best_match(const cv::Mat& frame, cv::Rect area, const cv::Mat& templ, cv::Point* where = nullptr) {
    area &= cv::Rect(0, 0, frame.cols, frame.rows);
    if (area.width < templ.cols || area.height < templ.rows) return -1.0;
    cv::Mat score;
    cv::matchTemplate(frame(area), templ, score, cv::TM_CCOEFF_NORMED);
    double mx = 0;
    cv::Point loc;
    cv::minMaxLoc(score, nullptr, &mx, nullptr, &loc);
    if (where) *where = loc + area.tl();
    return mx;
}

// The same, ignoring placements whose centre lies within `radius` of `center` (the character).
inline double best_match_away(const cv::Mat& frame, cv::Rect area, const cv::Mat& templ, cv::Point center, double radius,
                              cv::Point* where = nullptr) {
    area &= cv::Rect(0, 0, frame.cols, frame.rows);
    cv::Mat score;
    cv::matchTemplate(frame(area), templ, score, cv::TM_CCOEFF_NORMED);
    for (int y = 0; y < score.rows; ++y) {
        for (int x = 0; x < score.cols; ++x) {
            const double dx = area.x + x + templ.cols / 2.0 - center.x, dy = area.y + y + templ.rows / 2.0 - center.y;
            if (dx * dx + dy * dy < radius * radius) score.at<float>(y, x) = -1.0f;
        }
    }
    double mx = 0;
    cv::Point loc;
    cv::minMaxLoc(score, nullptr, &mx, nullptr, &loc);
    if (where) *where = loc + area.tl();
    return mx;
}

}  // namespace brakken::sim::test
