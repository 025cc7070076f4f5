#pragma once
// A contact sheet: every screen rendered small on one picture, with its name, so a person can
// look at them all at once.

#include <opencv2/core.hpp>

namespace brakken::sim {

// Thirteen screens and three noisy variants, 4 x 4 tiles of 400 x 225 under a label line.
cv::Mat contact_sheet(std::uint64_t seed = 1);

}  // namespace brakken::sim
