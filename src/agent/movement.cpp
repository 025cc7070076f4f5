// The movement step of a tick that no screen state took. Steering plugs in here; until it
// exists, a tick captures its frame and nothing more.

#include "agent/agent.hpp"

namespace brakken::run_agent {

void Agent::movement_step(platform::ScreenGrabber&, const BgrFrame&, const RgbFrame&) {}

}  // namespace brakken::run_agent
