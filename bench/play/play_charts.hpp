#pragma once
// The play table's pictures: a survival curve per player, and HP and level over run time.

#include <vector>

#include <opencv2/core.hpp>

#include "play/play_session.hpp"

namespace brakken::play {

// The share of each player's runs still going, second by second over the stage.
cv::Mat survival_chart(const std::vector<PlayRecord>& records, double stage_seconds);

// Over run time, among each player's runs still going: the mean HP share (upper panel) and the
// median level (lower panel).
cv::Mat hp_level_over_time(const std::vector<PlayRecord>& records, double stage_seconds);

}  // namespace brakken::play
