#pragma once
// What the played runs came to, for people: the play table in Markdown, its chart, and for one
// run the contact sheet of its moments and the chart of HP and level over time.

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

// The moments of one run as captioned thumbnails, in order, `columns` to a row.
cv::Mat contact_sheet(const std::vector<Moment>& moments, int columns = 4);

// HP share and level over the run's seconds, deaths marked.
cv::Mat hp_level_chart(const PlayRecord& record);

}  // namespace brakken::play
