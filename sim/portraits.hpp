#pragma once
// Character portraits of the selection screen (and, cut from it, the launcher's icons).

#include <opencv2/core.hpp>

namespace brakken::sim {

inline constexpr int PORTRAIT_SIZE = 96;

// PORTRAIT_SIZE x PORTRAIT_SIZE blue-green-red, opaque.
const cv::Mat& portrait(int character);

}  // namespace brakken::sim
