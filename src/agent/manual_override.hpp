#pragma once
// Yielding to a human at the arrow keys (only with its switch on).

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "steering/direction_choice.hpp"

namespace brakken::agent {

inline constexpr double MANUAL_RESUME_GRACE = 0.3;
inline constexpr double MANUAL_OVERRIDE_MAX_HOLD = 60.0;

class ManualOverride {
public:
    // One tick: `human` holds the arrow keys a human presses (not the agent's own), `automatic`
    // the direction the agent would steer. `let_go` is called when the human takes over, before
    // the line saying so. True while the human drives.
    bool update(const std::set<std::string>& human, double now, double hp,
                std::optional<steering::Dir> automatic, const steering::SteeringDiagnostics& info,
                const std::function<void()>& let_go);
    bool active() const { return active_; }

private:
    bool active_ = false;
    double since_ = 0.0;
    double last_input_ = 0.0;
    std::vector<std::pair<std::string, double>> dir_log_;  // key combinations in order, with their time
};

}  // namespace brakken::agent
