#pragma once
// Moments of a played run, as the simulator shows them, for measuring its pictures against the
// game's: a quiet start and a character surrounded by a full wave. Each is the model played
// from a seed to that moment, so the same seed gives the same picture.
//
//   sim::State quiet = sim::moment_state(sim::Moment::Quiet, 3);
//   cv::Mat frame = sim::render(quiet);

#include <cstdint>

#include "sim/state.hpp"

namespace brakken::sim {

enum class Moment {
    Quiet,       // the Inlaid Library's first seconds: the first wave still coming in at the edges
    Surrounded,  // the Library at 14 minutes (its densest wave) around a character that stands and fights
};

// The running game at that moment of a run played from `seed`.
State moment_state(Moment moment, std::uint64_t seed = 1);

}  // namespace brakken::sim
