#pragma once
// One played run for people: the contact sheet of its moments and the chart of HP and level
// over time (the demo's report).

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "play/play_session.hpp"

namespace brakken::play {

// The moments of one run as captioned thumbnails, in order, `columns` to a row.
cv::Mat contact_sheet(const std::vector<Moment>& moments, int columns = 4);

// HP share and level over the run's seconds, deaths marked.
cv::Mat hp_level_chart(const PlayRecord& record);

}  // namespace brakken::play
