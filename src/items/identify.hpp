#pragma once
// Which item each option box of the level-up pop-up offers: every template is searched over the
// whole box, so layouts that shift the icon sideways need no change.

#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

#include "core/frame.hpp"
#include "items/option_record.hpp"
#include "items/templates.hpp"

namespace brakken::items {

inline constexpr const char* TEMPLATE_DIR = "templates/icons";  // in the data folder
inline constexpr double MATCH_THRESHOLD = 0.8;

// The data folder's templates/icons.
TemplateMap load_templates();

// The search area of box 0 to 3: its rows and the columns of BOX_X, clipped to the frame.
cv::Mat _box_region(const cv::Mat& frame_bgr, int box_index);

OptionRecord identify_option(const BgrFrame& frame, int box_index, const TemplateMap& templates,
                             double threshold = MATCH_THRESHOLD);

// Boxes 0 to box_count - 1, in box order. When many templates share a size, a bound from their
// leading directions (items/subspace_bound.hpp) spares the correlation of every template that
// cannot reach the best score found; the records are those of trying every template.
std::vector<OptionRecord> identify_all(const BgrFrame& frame, int box_count, const TemplateMap& templates,
                                       double threshold = MATCH_THRESHOLD);

}  // namespace brakken::items
