#pragma once
// The play table in Markdown: how the stage was set, survival and its paired ratios, progress
// (levels, kills, evolutions, chests, the Reaper), the targets, and one row per run.

#include <cstdint>
#include <string>
#include <vector>

#include "play/play_session.hpp"

namespace brakken::play {

struct TableSetup {
    double stage_seconds = 1800.0;
    std::string character = "포";
    std::string stage = "화려한 도서관";
};

std::string markdown_table(const std::vector<PlayRecord>& records, const TableSetup& setup);

// "m:ss" of run seconds (whole seconds, rounded down).
std::string minutes_seconds(double seconds);

}  // namespace brakken::play
