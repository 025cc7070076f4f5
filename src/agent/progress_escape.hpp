#pragma once
// Net progress over windows of steered ticks: a character that keeps steering without getting
// anywhere (a crowd, a corner) is forced out in the safest direction for a few seconds.

#include <optional>
#include <string>

#include "steering/directions.hpp"

namespace brakken::agent {

inline constexpr int PROGRESS_WINDOW_TICKS = 50;
inline constexpr double PROGRESS_MIN_RATIO = 0.35;

// The unit vectors of the directions steered in the current window, summed.
struct ProgressWindow {
    double vx = 0.0;
    double vy = 0.0;
    int ticks = 0;
};

class ProgressEscape {
public:
    // The direction of the forced escape still running at `now`.
    std::optional<steering::Dir> escaping(double now) const;
    // Counts a tick steered in `direction` (none: not counted). When the window is full it starts
    // afresh; the text of the verdict is returned when it showed too little net progress.
    std::optional<std::string> count(std::optional<steering::Dir> direction);
    // Forces the character out in `direction`, for longer with every escape in a row; says why.
    void start(const std::string& reason, steering::Dir direction, double now);
    // A tick steered towards a target without a verdict: the next escape is shorter again.
    void note_pursuit();
    // A measured wall in the escape's direction ends the escape.
    void on_blocked(steering::Dir direction, double now);

    int streak() const { return streak_; }
    double until() const { return until_; }

    ProgressWindow window;

private:
    int streak_ = 0;
    double until_ = 0.0;
    steering::Dir direction_ = steering::Dir::Up;
};

}  // namespace brakken::agent
