/*
 * Sums the steered directions over windows of ticks and runs a timed escape when they nearly
 * cancel out. count only returns a verdict; the caller picks the direction and passes it to start,
 * which sets the deadline that escaping and on_blocked test. The sum holds steering, not movement
 * measured in the picture.
 */
#include "agent/progress_escape.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/tee.hpp"
#include "steering/directions.hpp"

namespace brakken::agent {

std::optional<steering::Dir> ProgressEscape::escaping(double now) const {
    if (now < until_) return direction_;
    return std::nullopt;
}

std::optional<std::string> ProgressEscape::count(std::optional<steering::Dir> direction) {
    if (direction) {
        const steering::Vec2 u = steering::unit_vector(*direction);
        window.vx += u.x;
        window.vy += u.y;
        ++window.ticks;
    }
    std::optional<std::string> verdict;
    if (window.ticks >= PROGRESS_WINDOW_TICKS) {
        const double length = std::hypot(window.vx, window.vy);
        // A full window of 50 ticks needs a net length of 17.5: 30 ticks one way and 20 back leave
        // 10, a verdict.
        if (length < window.ticks * PROGRESS_MIN_RATIO)
            verdict = fmt::format("{}틱 동안 순이동 {:.1f}(거의 제자리)", window.ticks, length);
        window = {};
    }
    return verdict;
}

void ProgressEscape::start(const std::string& reason, steering::Dir direction, double now) {
    direction_ = direction;
    ++streak_;
    // Streaks of 1, 2, 3 and 4 give 2, 3, 4 and 5 seconds; longer ones stay at 5.
    const double length = 2.0 + std::min(streak_ - 1, 3) * 1.0;
    until_ = now + length;
    core::say(fmt::format("  [이탈] {} - {} 방향 {:.0f}초간 강제 이탈", reason, steering::name(direction_), length));
}

void ProgressEscape::note_pursuit() { streak_ = std::max(streak_ - 1, 0); }

void ProgressEscape::on_blocked(steering::Dir direction, double now) {
    if (direction == direction_ && now < until_) until_ = 0.0;
}

}  // namespace brakken::agent
