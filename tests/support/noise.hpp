#pragma once
// Seeded high-contrast colour noise: pictures of two different seeds correlate near zero, so
// each matches only itself.

#include <opencv2/core.hpp>

namespace brakken::test_support {

inline cv::Mat noise(int width, int height, unsigned seed) {
    cv::Mat m(height, width, CV_8UC3);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

}  // namespace brakken::test_support
