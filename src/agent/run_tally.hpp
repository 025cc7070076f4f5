#pragma once
// What happened in a run, counted for its log lines, its summary and the front ends: the
// screens handled, the ticks steered and the directions taken, and why it ended early.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/run_end.hpp"
#include "steering/directions.hpp"

namespace brakken::agent {

struct RunTally {
    int popups = 0;  // level-up pop-ups handled
    int deaths = 0;  // revives taken
    int chests_seen = 0;
    int chests_opened = 0;
    int arcanas = 0;  // in-run arcana cards taken
    double start = 0.0;  // when the run's loop began
    int ticks = 0;       // movement steps
    std::vector<std::pair<steering::Dir, int>> dir_counts;  // in order of first use
    std::optional<RunEnd> ended_reason;  // absent when the time ran out

    // A new run's clock; the counts of screens handled are kept.
    void begin(double now);
    void count_direction(steering::Dir d);
    // "name count" pairs, the most used first and equal counts in order of first use.
    std::string direction_spread() const;
};

}  // namespace brakken::agent
