/*
 * Keeps a run's clock and direction counts, and turns the counts into text for the summary.
 */
#include "agent/run_tally.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace brakken::agent {

void RunTally::begin(double now) {
    start = now;
    ticks = 0;
    dir_counts.clear();
}

void RunTally::count_direction(steering::Dir d) {
    // Searching a plain list keeps first-use order, which direction_spread relies on for ties.
    auto it = std::find_if(dir_counts.begin(), dir_counts.end(), [&](const auto& e) { return e.first == d; });
    if (it == dir_counts.end())
        dir_counts.emplace_back(d, 1);
    else
        ++it->second;
}

std::string RunTally::direction_spread() const {
    // Sorted as a copy: counts A 3, B 5, C 3 give "B 5, A 3, C 3".
    auto sorted = dir_counts;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string items;
    for (const auto& [d, count] : sorted) {
        if (!items.empty()) items += ", ";
        items += fmt::format("{} {}", steering::name(d), count);
    }
    return items;
}

}  // namespace brakken::agent
