// Walls and furniture are not recognised in the picture (the threat map cannot tell them from
// enemies) but measured: a direction held while the background stayed put is blocked, for a
// time that doubles with every repeated failure, and the character slides along instead.

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/tee.hpp"

namespace brakken::run_agent {

void Agent::_measure_movement(const BgrFrame& frame, double now) {
    if (now - _move_check_last < MOVE_CHECK_INTERVAL) return;

    // The tick's frame buffer is refilled by the next capture, so the window keeps a copy; the
    // previous copy's buffer becomes the spare for the next one. Of a stored frame the next
    // measurement reads only the patch it looks for again, so only that part is copied (a whole
    // frame is 4 MB): the rest of the buffer holds black or older pixels.
    std::optional<BgrFrame> prev = std::move(_move_check_frame);
    std::set<std::string> dirs;
    dirs.swap(_window_dirs);
    cv::Mat& kept = _spare_frame.mat;
    if (kept.size() != frame.mat.size() || kept.type() != frame.mat.type())
        kept = cv::Mat::zeros(frame.mat.size(), frame.mat.type());
    if (const cv::Rect part = _bg_patch(frame.mat.size()); !part.empty()) frame.mat(part).copyTo(kept(part));
    _move_check_frame = std::move(_spare_frame);
    _move_check_last = now;

    // A window without steering or with a change of direction cannot be blamed on one direction.
    if (prev && dirs.size() == 1)
        if (const auto shift = _bg_shift(*prev, frame)) _judge_move(*dirs.begin(), *shift, now);
    _spare_frame = prev ? std::move(*prev) : BgrFrame();
}

void Agent::_judge_move(const std::string& tried, double shift, double now) {
    if (shift < MOVE_STUCK_PIXELS) {
        const int n = ++_block_strikes[tried];
        const double wait = std::min(BLOCK_RETRY_BASE * std::pow(2.0, n - 1), BLOCK_RETRY_MAX);
        blocked_until[tried] = now + wait;
        _moved_since_block = 0.0;
        core::say(fmt::format("  [막힘] {} 안 움직임({:.1f}px, {}번째) - {:.0f}초간 제외", tried, shift, n, wait));
        if (tried == _escape_dir && now < unstick_until) unstick_until = 0.0;
        return;
    }
    _block_strikes.erase(tried);
    blocked_until.erase(tried);
    if (blocked_until.empty()) return;  // expired entries still count: they are remembered
    _moved_since_block += shift;
    if (_moved_since_block >= BLOCK_CLEAR_PIXELS) {
        core::say(fmt::format("  [막힘] {:.0f}px 이동 - 기억 전체 해제", _moved_since_block));
        blocked_until.clear();
        _block_strikes.clear();
        _moved_since_block = 0.0;
    }
}

std::set<std::string> Agent::_active_blocks(std::optional<double> now) const {
    const double t = now ? *now : core::now();
    std::set<std::string> active;
    for (const auto& [name, until] : blocked_until)
        if (t < until) active.insert(name);
    return active;
}

std::string Agent::_slide_along_wall(const std::string& blocked, const pilot::CellMap& threat,
                                     std::optional<Vec2> pursuing) {
    const std::set<std::string> active = _active_blocks();
    const auto [first, second] = pilot::perpendicular_dirs(blocked);
    std::vector<std::string> candidates;
    for (const auto& c : {first, second})
        if (!active.count(c)) candidates.push_back(c);
    if (candidates.empty()) return pilot::safest_direction(threat, pursuing, pilot::SAFE_DIR_BIAS_WEIGHT, active);
    if (candidates.size() == 1) return candidates.front();
    return pilot::direction_threat(threat, first) <= pilot::direction_threat(threat, second) ? first : second;
}

}  // namespace brakken::run_agent
