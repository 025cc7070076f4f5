#pragma once
// The folder the headless demo leaves for a person: the run's moments on a contact sheet with a
// legend, every level-up large enough to read its options, HP and level over time, the
// launcher's lines and a summary that names deaths and revives as the pictures do.

#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "play/play_session.hpp"

namespace brakken::play {

// The moments of one run as captioned thumbnails, in order, `columns` to a row, under a legend
// of the border colours.
cv::Mat contact_sheet(const std::vector<Moment>& moments, int columns = 4);

// Every level-up's option boxes at three quarters of their size, the picked one framed.
cv::Mat levelup_sheet(const std::vector<Moment>& moments, int columns = 4);

// HP share and level over the run's seconds, deaths marked.
cv::Mat hp_level_chart(const PlayRecord& record);

// How the run went, in the words of the captions; the deaths line also says what the
// launcher's "death(s)/revive(s)" counts.
std::string demo_summary(const PlayRecord& record);

// The files `write_demo_report` makes, in the order a person would open them.
inline const std::vector<std::string> DEMO_FILES{"summary.txt", "contact_sheet.png", "levelups.png", "hp_level.png",
                                                 "launcher_pane.log"};

// Writes every file of DEMO_FILES into `folder` (the run log is already in its logs/);
// returns the summary.
std::string write_demo_report(const std::filesystem::path& folder, const PlayRecord& record);

}  // namespace brakken::play
