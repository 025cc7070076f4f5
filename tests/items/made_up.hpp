#pragma once
// Made-up pictures for the matching tests: smooth random textures that correlate only with
// themselves, and template maps from (name, picture) pairs.

#include <string>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "items/templates.hpp"

namespace brakken::made_up {

inline cv::Mat textured(cv::Size size, int seed, double blur = 1.5) {
    cv::RNG rng(static_cast<uint64_t>(seed));
    cv::Mat m(size, CV_8UC3);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    const int kernel = 2 * static_cast<int>(std::ceil(2 * blur)) + 1;
    cv::GaussianBlur(m, m, {kernel, kernel}, blur);
    return m;
}

inline items::TemplateMap map_of(const std::vector<std::pair<std::string, cv::Mat>>& entries) {
    items::TemplateMap out;
    for (const auto& [name, image] : entries) out.push_back({name, image});
    return out;
}

}  // namespace brakken::made_up
