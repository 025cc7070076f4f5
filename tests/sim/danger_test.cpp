// The simulator's battle pictures read like the game's to the threat map: a quiet start sums to
// at most 45 (danger 0) and a character surrounded by a full wave to 100 or more (danger 1),
// the bounds measured on the game.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "sim/moments.hpp"
#include "sim/sim.hpp"
#include "steering/maps.hpp"

namespace brakken::sim_test {
namespace {

double threat_sum(const sim::State& s) {
    const steering::ThreatGemMaps m = steering::maps(sim::render_frame(s));
    double sum = 0;
    for (const auto& row : m.threat) {
        for (float v : row) sum += v;
    }
    return sum;
}

TEST(Danger, QuietAndSurroundedMomentsFallInTheGamesRanges) {
    std::vector<double> surrounded;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        const double quiet = threat_sum(sim::moment_state(sim::Moment::Quiet, seed));
        EXPECT_LE(quiet, 45.0) << "seed " << seed;
        surrounded.push_back(threat_sum(sim::moment_state(sim::Moment::Surrounded, seed)));
        EXPECT_GE(surrounded.back(), 72.5) << "seed " << seed << ": at least half the danger";
    }
    std::nth_element(surrounded.begin(), surrounded.begin() + 2, surrounded.end());
    EXPECT_GE(surrounded[2], 100.0) << "the median surrounded moment";
}

}  // namespace
}  // namespace brakken::sim_test
