/*
 * Brings frames of one, three or four 8-bit channels to the three-channel form the recognisers
 * read.
 */
#include "recognition/pixels.hpp"

#include <opencv2/imgproc.hpp>

namespace brakken::recognition {

cv::Mat _to_array(const RgbFrame& img) {
    const cv::Mat& m = img.mat;
    // An empty Mat does not have type CV_8UC3, so `_inside` refuses it.
    if (m.empty() || m.depth() != CV_8U) return {};
    switch (m.channels()) {
        case 3:
            return m;
        case 1: {
            cv::Mat out;
            cv::cvtColor(m, out, cv::COLOR_GRAY2RGB);
            return out;
        }
        case 4: {
            cv::Mat out;
            cv::cvtColor(m, out, cv::COLOR_RGBA2RGB);
            return out;
        }
        default:
            return {};
    }
}

}  // namespace brakken::recognition
