// The screen-state dispatch of one tick. The recognisers and handlers of the game's screens
// plug in here; until they exist, every tick goes on to the movement step.

#include "agent/agent.hpp"

namespace brakken::run_agent {

TickOutcome Agent::dispatch(platform::ScreenGrabber&, const BgrFrame&, const RgbFrame&) { return TickOutcome::Move; }

}  // namespace brakken::run_agent
