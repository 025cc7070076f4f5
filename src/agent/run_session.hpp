#pragma once
// What a run is given from outside and keeps for its length: the game window and its capture
// region, the time it may take, the front end's stop and pause, and who is told after each tick.

#include <functional>
#include <optional>

#include "core/run_signals.hpp"
#include "window/vs_agent.hpp"

namespace brakken::agent {

class Agent;

struct RunSession {
    window::GameWindow win;
    window::CaptureRegion region;
    std::optional<double> duration;  // none: until the run ends by itself
    core::RunSignals run_signals;
    // Told after every tick of the loop, on the run's own thread (the launcher's run line).
    std::function<void(const Agent&)> on_tick;

    // Whether a run that has lasted `elapsed` seconds may take another tick.
    bool time_left(double elapsed) const { return !duration || elapsed < *duration; }
};

}  // namespace brakken::agent
