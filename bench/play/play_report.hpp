#pragma once
// What the played runs came to, for people: the play table in Markdown and its chart.

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "play/play_session.hpp"

namespace brakken::play {

// One row per run, then one summary row per player and the comparison with the random baseline.
std::string markdown_table(const std::vector<PlayRecord>& records, double stage_seconds);

// Survival per seed as grouped bars (one colour per player) over the stage length, and the level
// reached below it.
cv::Mat play_chart(const std::vector<PlayRecord>& records, double stage_seconds);

}  // namespace brakken::play
