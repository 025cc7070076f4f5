// The measurement windows of the obstacle memory and the slide along a wall.

#include "agent/obstacle_memory.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "core/tee.hpp"

namespace brakken::agent {

namespace {
constexpr double MOVE_CHECK_INTERVAL = 0.5;
constexpr double MOVE_STUCK_PIXELS = 5.0;
constexpr double BLOCK_RETRY_BASE = 3.0;
constexpr double BLOCK_RETRY_MAX = 20.0;
constexpr double BLOCK_CLEAR_PIXELS = 300.0;
}  // namespace

std::optional<steering::Dir> ObstacleMemory::measure(const BgrFrame& frame, double now) {
    if (now - check_last_ < MOVE_CHECK_INTERVAL) return std::nullopt;

    // The tick's frame buffer is refilled by the next capture, so the window keeps a copy; the
    // previous copy's buffer becomes the spare for the next one. Of a stored frame the next
    // measurement reads only the patch it looks for again, so only that part is copied (a whole
    // frame is 4 MB): the rest of the buffer holds black or older pixels.
    std::optional<BgrFrame> prev = std::move(check_frame_);
    std::set<steering::Dir> dirs;
    dirs.swap(window_dirs_);
    cv::Mat& kept = spare_frame_.mat;
    if (kept.size() != frame.mat.size() || kept.type() != frame.mat.type())
        kept = cv::Mat::zeros(frame.mat.size(), frame.mat.type());
    if (const cv::Rect part = background_patch(frame.mat.size()); !part.empty()) frame.mat(part).copyTo(kept(part));
    check_frame_ = std::move(spare_frame_);
    check_last_ = now;

    // A window without steering or with a change of direction cannot be blamed on one direction.
    std::optional<steering::Dir> blocked;
    if (prev && dirs.size() == 1)
        if (const auto shift = background_shift(*prev, frame))
            if (judge(*dirs.begin(), *shift, now)) blocked = *dirs.begin();
    spare_frame_ = prev ? std::move(*prev) : BgrFrame();
    return blocked;
}

bool ObstacleMemory::judge(steering::Dir tried, double shift, double now) {
    if (shift < MOVE_STUCK_PIXELS) {
        const int n = ++strikes_[tried];
        const double wait = std::min(BLOCK_RETRY_BASE * std::pow(2.0, n - 1), BLOCK_RETRY_MAX);
        blocked_until_[tried] = now + wait;
        moved_since_block_ = 0.0;
        core::say(fmt::format("  [막힘] {} 안 움직임({:.1f}px, {}번째) - {:.0f}초간 제외", steering::name(tried), shift, n, wait));
        return true;
    }
    strikes_.erase(tried);
    blocked_until_.erase(tried);
    if (blocked_until_.empty()) return false;  // expired entries still count: they are remembered
    moved_since_block_ += shift;
    if (moved_since_block_ >= BLOCK_CLEAR_PIXELS) {
        core::say(fmt::format("  [막힘] {:.0f}px 이동 - 기억 전체 해제", moved_since_block_));
        blocked_until_.clear();
        strikes_.clear();
        moved_since_block_ = 0.0;
    }
    return false;
}

std::set<steering::Dir> ObstacleMemory::active(double now) const {
    std::set<steering::Dir> result;
    for (const auto& [d, until] : blocked_until_)
        if (now < until) result.insert(d);
    return result;
}

int ObstacleMemory::strikes(steering::Dir direction) const {
    const auto it = strikes_.find(direction);
    return it == strikes_.end() ? 0 : it->second;
}

steering::Dir ObstacleMemory::slide_along_wall(steering::Dir blocked, const steering::CellMap& threat,
                                               std::optional<steering::Vec2> pursuing, double now) const {
    const std::set<steering::Dir> blocks = active(now);
    const auto [first, second] = steering::perpendicular_dirs(blocked);
    std::vector<steering::Dir> candidates;
    for (const auto& c : {first, second})
        if (!blocks.count(c)) candidates.push_back(c);
    if (candidates.empty()) return steering::safest_direction(threat, pursuing, steering::SAFE_DIR_BIAS_WEIGHT, blocks);
    if (candidates.size() == 1) return candidates.front();
    return steering::direction_threat(threat, first) <= steering::direction_threat(threat, second) ? first : second;
}

}  // namespace brakken::agent
