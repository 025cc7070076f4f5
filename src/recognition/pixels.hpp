#pragma once
// The small pixel helpers every recogniser of an RGB frame shares.
//
// Recognisers must answer plainly on any picture, so beside the helpers below there are bounds
// checks: a fixed pixel or area that lies outside the picture makes its test false instead of
// reading memory that is not there.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include <opencv2/core.hpp>

#include "core/frame.hpp"
#include "recognition/regions.hpp"

namespace brakken::recognition {

using Rgb = std::array<int, 3>;  // a colour as plain integers, in the picture's channel order

// The RGB frame as a three-channel 8-bit array in red-green-blue order. A three-channel 8-bit
// picture comes back as the very same array (no copy, no check of its order); one channel is
// taken as grey and four as red-green-blue-alpha, and both are converted. A picture of another
// depth or channel count gives an empty array, on which every test answers false.
cv::Mat _to_array(const RgbFrame& img);

// The pixel at column x, row y as plain integers in the array's channel order. The caller makes
// sure the point lies inside (see `_inside`).
inline Rgb _px(const cv::Mat& arr, int x, int y) {
    const cv::Vec3b& p = arr.at<cv::Vec3b>(y, x);
    return {p[0], p[1], p[2]};
}

// True when every channel of c1 is within `tol` of the same channel of c2 (inclusive); the
// channels are paired in order up to the shorter of the two colours.
inline bool _close(std::span<const int> c1, std::span<const int> c2, int tol = 18) {
    const std::size_t n = std::min(c1.size(), c2.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = c1[i] - c2[i];
        if (d > tol || d < -tol) return false;
    }
    return true;
}

// Whether a point or a whole rectangle lies inside a (non-empty, three-channel) array.
inline bool _inside(const cv::Mat& arr, int x, int y) {
    return arr.type() == CV_8UC3 && x >= 0 && y >= 0 && x < arr.cols && y < arr.rows;
}
inline bool _inside(const cv::Mat& arr, const Rect& r) {
    return arr.type() == CV_8UC3 && r.x0 >= 0 && r.y0 >= 0 && r.x1 <= arr.cols && r.y1 <= arr.rows &&
           r.x0 < r.x1 && r.y0 < r.y1;
}

inline cv::Rect _cv_rect(const Rect& r) { return {r.x0, r.y0, r.width(), r.height()}; }

}  // namespace brakken::recognition
